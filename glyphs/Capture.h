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
#include <vector>

// Draws the 256 character codes of a font, or any set of its characters, on
// a 72 x 72 surface and keeps them in one cell whose sides are multiples of 8.
// The cell holds every ink pixel the face draws: its ascent reaches the
// highest ink, its height the lowest, and where ink lies left of a glyph's
// origin every glyph moves right by the same number of columns (InkShift).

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
  NoCharacters,        // a set of characters of which the face has none
  BadDepth,            // a depth that is none of PixelDepths; nothing is drawn
};

struct CaptureOutcome {
  CaptureStatus Status = CaptureStatus::Captured;
  int CellWidth = 0;    // W, once measured
  int CellHeight = 0;   // C, once measured
  int Baseline = 0;     // the cell's baseline row, once measured
  int InkShift = 0;     // columns every glyph is moved right, once measured
  int FailedCode = -1;  // with GlyphOutOfMemory, or FontUnavailable mid-capture
  std::string Detail;   // with FontUnavailable: what the renderer said
  ResolvedFace Face;    // the face drawn, once the face has loaded
  // With a set of characters: those the face lacks, ascending. They are left
  // out of the image; with NoCharacters, the whole set.
  std::vector<char32_t> Missing;
};

// How wide the cell is. The window's rule: the widest advance, but never
// narrower than the em. Tight: the widest advance or ink extent, whichever is
// larger, so a narrow console face keeps its narrow cell. Both also hold the
// ink shift plus the rightmost ink, round up to 8, and make the same height.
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

// The largest cell, or glyph box, of a cropped capture; CellTooTall or
// CellTooWide past it.
inline constexpr int MaxCroppedSide = 1024;

// What a capture into an image is asked for.
struct CaptureRequest {
  CellRule Rule = CellRule::AtLeastEm;
  // The code page of the 256 codes; unset, the one Font.Charset names.
  // Ignored with Characters.
  std::optional<CodePage> Encoding;
  // A set of Unicode characters in place of the 256 codes, ascending and
  // distinct (any other order is sorted and repeats dropped).
  std::optional<std::vector<char32_t>> Characters;
  // With Characters: keep each glyph's ink box alone (FontImage::InkStarts),
  // for outputs that crop every glyph. The store then grows with the ink,
  // not with the cells, each glyph is held only while it is drawn, and the
  // cell may reach MaxCroppedSide, not the 72-pixel surface.
  bool Cropped = false;
  // With Cropped: the largest cell, up to MaxCroppedSide; CellTooTall or
  // CellTooWide past it, with the cell that was measured.
  int LargestCell = MaxCroppedSide;
  // Bits per pixel. 1, the window's rule: a pixel is ink only where the face
  // draws pure black with hinting for one bit. 2, 4 or 8: the coverage of
  // FreeType's anti-aliased rendering with light hinting (or a grey strike's
  // own levels), quantised to the depth, v = (c x (2^N - 1) + 127) / 255 for
  // a coverage c of 0..255; a one-bit strike gives the top value for its ink.
  // The cell, baseline and ink boxes hold every pixel above 0, as at one bit,
  // and the strokes of underline and strike-out are full ink.
  int Depth = 1;
};

// The one entry point for a capture into an image, never touching Glyphs.
// Without Characters it is CaptureAside. With them, glyph i of the image is
// the i-th character of the set that the face has, and image.CodePoints
// lists them; the others are left out and listed in the outcome's Missing;
// none at all gives NoCharacters. Memory grows with the glyphs captured: one
// cell each, and each glyph rendered once. `image` is set only when the
// capture succeeds. Out of memory: ScratchOutOfMemory for the working memory
// (the measuring, the rendered glyphs), GlyphOutOfMemory (FailedCode -1) for
// the image's pixels.
[[nodiscard]] CaptureOutcome CaptureImage(const TFont& font, const CaptureRequest& request, FontImage& image);
// The same drawn in the face that a font file's bytes hold, as the other
// face-bytes capture below.
[[nodiscard]] CaptureOutcome CaptureImage(const TFont& font, std::span<const std::uint8_t> faceFile,
                                          const CaptureRequest& request, FontImage& image);

// Every character the face that `font` is drawn in maps, ascending (its
// Unicode map, or a symbol face's symbol map), found as the capture finds
// the face; what `--chars all` captures.
struct FaceCharacters {
  CaptureStatus Status = CaptureStatus::Captured;  // or FontUnavailable, ScratchOutOfMemory
  std::string Detail;                              // with FontUnavailable
  ResolvedFace Face;
  std::vector<char32_t> Characters;
};
[[nodiscard]] FaceCharacters ListFaceCharacters(const TFont& font);
[[nodiscard]] FaceCharacters ListFaceCharacters(const TFont& font, std::span<const std::uint8_t> faceFile);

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
