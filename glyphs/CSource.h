// SPDX-License-Identifier: MIT
#pragma once

#include "CNames.h"
#include "CodePage.h"
#include "FontImage.h"
#include "Graphics.h"
#include "Layout.h"
#include "ResolvedFace.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The font file as C source: one const unsigned char array, a comment at the
// top describing the choice and the layout, and a comment on every record.

struct CSourceHeader {
  std::string Face;    // family and style name as resolved
  int PointSize = 0;   // 0 when the size was chosen in pixels
  int PixelSize = 0;   // em size in pixels
  std::string Style;   // "regular", "bold underline", ...
  std::string Script;  // the --script key
  CodePage Encoding;    // what the codes name, for the records' comments
  int CellWidth = 0;
  int CellHeight = 0;
  FontLayout Layout = FontLayout::Strips;
  int Baseline = 0;       // rows from the top of the cell to the baseline
  int WidestAdvance = 0;  // pixels
  // A set's characters, one for each record, ascending; empty for the codes
  // 0..255 of the code page.
  std::vector<char32_t> Characters{};
  std::string Copyright{};  // the face's notice, kept in the comment
  std::string License{};
  int Depth = 1;          // bits per pixel
};

// The identifiers the C array's file declares from its name and uses itself.
inline constexpr CNameForm WidthsArrayForm{"", "_widths"};
inline constexpr CNameForm CodePointsForm{"", "_codepoints"};
inline constexpr CNameForm CodePointCountForm{"", "_codepoint_count"};
inline constexpr CNameForm CArrayForms[] = {{"", ""}, WidthsArrayForm, CodePointsForm, CodePointCountForm};
inline constexpr std::string_view CArrayUses[] = {"PROGMEM", "PGM_P", "PGM_VOID_P", "uint32_t"};
inline constexpr CFileNames CArrayFileNames{CArrayForms, CArrayUses};

// With `widths` (one advance per record), a second array NAME_widths[256]
// follows the font's. For a set, the records are its characters' in order,
// and a table of them follows, NAME_codepoints[N] of uint32_t with
// NAME_codepoint_count, for firmware to search.
[[nodiscard]] std::vector<std::uint8_t> FormatCSource(const std::string& arrayName, const CSourceHeader& header,
                                                      std::span<const std::uint8_t> fontFile,
                                                      std::span<const int> widths = {});

// "regular", or the chosen styles in option order: "bold italic underline strikeout".
[[nodiscard]] std::string StyleText(TFontStyles style);

// "dejavu_sans_condensed_bold_10pt_underline_cp866_16x16": the face's full
// name in lower case, the styles made up for it (bold, italic), the point
// size, the effects, the script or code page unless it is the default
// western, then the cell. Two faces of one family have different full names,
// so fonts that differ in face, size, style, effects, script or cell never
// share the name, nor a GFX header's guard.
[[nodiscard]] std::string DefaultArrayName(const ResolvedFace& face, int pointSize, TFontStyles style,
                                           std::string_view encodingName, int cellWidth, int cellHeight);

// What the default name says of the characters: the code page's name as
// chosen, or for a set "unicode" and its count.
[[nodiscard]] std::string CharactersKey(const FontImage& image, std::string_view encodingName);

// Why the width table cannot hold the image's advances (one is outside the
// 0..255 of its unsigned char, as a damaged face may give), or empty.
[[nodiscard]] std::string WidthTableFault(const FontImage& image);

// The widest advance of the image's glyphs, in pixels; 0 without metrics.
[[nodiscard]] int WidestAdvance(const FontImage& image);

// What a capture's C source says besides what the image and face hold.
struct CSourceChoice {
  int PointSize = 0;
  TFontStyles Style;
  CodePage Encoding;         // what the codes name
  std::string EncodingName;  // as it was chosen: the --script key or the code page
  FontLayout Layout = FontLayout::Strips;
  bool Widths = false;       // add the array of advances
  std::string ArrayName;     // empty: DefaultArrayName
};

// The C source of a captured table drawn in `face`: the one path both
// programs write it by, so they give the same bytes for the same choice.
[[nodiscard]] std::vector<std::uint8_t> CaptureCSource(const FontImage& image, const ResolvedFace& face,
                                                       const CSourceChoice& choice);
