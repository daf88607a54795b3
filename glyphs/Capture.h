// SPDX-License-Identifier: MIT
#pragma once

#include "CodePage.h"
#include "FontImage.h"
#include "Graphics.h"
#include "ResolvedFace.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Draws the 256 character codes of a font on a 72 x 72 surface and stores
// them in Glyphs, all in one cell whose sides are multiples of 8.

inline constexpr int SurfaceSize = 72;

// The sizes a font may be chosen at, in points: the window's font dialog and
// the command line both hold a choice to them.
inline constexpr int MinPointSize = 6;
inline constexpr int MaxPointSize = 48;

enum class CaptureStatus {
  Captured,
  CellTooTall,         // C > 72; the table keeps its previous contents
  CellTooWide,         // W > 72; the table keeps its previous contents
  ScratchOutOfMemory,  // the table keeps its previous contents
  GlyphOutOfMemory,    // codes 0..FailedCode-1 are stored, the rest empty
  FontUnavailable,     // the face could not be loaded; the table keeps its contents
                       // (should it fail mid-capture: as GlyphOutOfMemory)
};

struct CaptureOutcome {
  CaptureStatus Status = CaptureStatus::Captured;
  int CellWidth = 0;    // W, once measured
  int CellHeight = 0;   // C, once measured
  int FailedCode = -1;  // with GlyphOutOfMemory, or FontUnavailable mid-capture
  std::string Detail;   // with FontUnavailable: what the renderer said
  ResolvedFace Face;    // the face drawn, once the face has loaded
};

// How wide the cell is. The window's rule: the widest advance, but never
// narrower than the em. Tight: the widest advance or ink extent, whichever is
// larger, so a narrow console face keeps its narrow cell. Both round up to 8;
// the height is the same in both.
enum class CellRule { AtLeastEm, Tight };

[[nodiscard]] CaptureOutcome CaptureGlyphs(const TFont& font, CellRule rule = CellRule::AtLeastEm);
// The same with the codes drawn through `encoding` in place of the code page
// that Font.Charset names.
[[nodiscard]] CaptureOutcome CaptureGlyphs(const TFont& font, const CodePage& encoding,
                                           CellRule rule = CellRule::AtLeastEm);

// A capture made beside the live table: `font` (through `encoding` when one
// is given) is captured and, when that succeeds, its snapshot lands in
// `image`. Glyphs and its metrics are set aside meanwhile and put back as
// they were whatever the outcome, so the window keeps showing and saving the
// table it had. The entries are moved, not copied, so putting them back
// cannot fail.
[[nodiscard]] CaptureOutcome CaptureAside(const TFont& font, const std::optional<CodePage>& encoding, CellRule rule,
                                          FontImage& image);

// The capture's measuring pass alone, which leaves Glyphs untouched: the cell
// W x C and the face; Status is Captured when a capture of `font` would fit
// the surface, otherwise CellTooTall, CellTooWide or FontUnavailable, as the
// capture itself would stop.
[[nodiscard]] CaptureOutcome MeasureCaptureCell(const TFont& font);

// The same capture drawn in the face that a font file's bytes hold, as it is,
// without fontconfig: Font.Name is not looked up, and nothing of the face is
// kept once the capture returns. Bytes FreeType cannot open give FontUnavailable.
[[nodiscard]] CaptureOutcome CaptureGlyphs(const TFont& font, std::span<const std::uint8_t> faceFile,
                                           CellRule rule = CellRule::AtLeastEm);
