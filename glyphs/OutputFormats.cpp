// SPDX-License-Identifier: MIT
#include "OutputFormats.h"

#include "Bdf.h"
#include "CSource.h"
#include "FontFile.h"
#include "GfxFont.h"
#include "LvglFont.h"
#include "Psf.h"
#include "U8g2Font.h"
#include "U8x8Font.h"
#include "VlwFont.h"

#include <algorithm>
#include <vector>

namespace {

// The layouts give every glyph its whole cell.
constexpr char CellsCropped[] = "the glyphs were kept cropped to their ink, and this format needs their whole cells";

// Only Error is set and Bytes stays empty, so the wrappers below can return a refusal before any
// encoding starts.
ContainerOutcome Refused(std::string error) {
  ContainerOutcome outcome;
  outcome.Error = std::move(error);
  return outcome;
}

// EncodeFontFile yields plain bytes, with no outcome to carry an error, so the cropped image has
// to be turned away here.
ContainerOutcome HeaderlessFile(const FormatInput& input) {
  if (input.Image.Cropped()) return Refused(CellsCropped);
  ContainerOutcome outcome;
  outcome.Bytes = EncodeFontFile(input.Image, input.Layout);
  return outcome;
}

ContainerOutcome CArray(const FormatInput& input) {
  if (input.Image.Cropped()) return Refused(CellsCropped);
  // The advances are checked only when the array of widths was asked for. WidthTableFault answers
  // with the reason as text, and an empty text lets the encoding go on.
  if (input.Widths)
    if (std::string fault = WidthTableFault(input.Image); !fault.empty()) return Refused(std::move(fault));
  ContainerOutcome outcome;
  outcome.Bytes = CaptureCSource(input.Image, input.Face,
                                 {input.PointSize, input.Style, input.Encoding, input.EncodingName, input.Layout,
                                  input.Widths, input.ArrayName});
  return outcome;
}

ContainerOutcome BdfFont(const FormatInput& input) { return EncodeBdf(input.Image, input.Description()); }

// Encode in the format table takes a FormatInput and nothing else, so each PSF version needs a
// wrapper of its own to fix the version. Neither looks for a cropped image, as EncodePsf refuses
// one itself.
ContainerOutcome Psf2Font(const FormatInput& input) {
  return EncodePsf(input.Image, input.Description(), PsfVersion::Psf2);
}

ContainerOutcome Psf1Font(const FormatInput& input) {
  return EncodePsf(input.Image, input.Description(), PsfVersion::Psf1);
}

// The run of codes a GFX or u8x8 font holds: from the lowest chosen to the
// highest, or of a set's characters, from its lowest to its highest.
GfxRange RangeOf(const FormatInput& input) {
  // Reading just the two ends relies on the set being in ascending order.
  const std::vector<char32_t>& set = input.Image.CodePoints;
  if (!set.empty()) return {static_cast<int>(set.front()), static_cast<int>(set.back())};
  // The range starts reversed, so the first chosen code sets both ends. With 65 and 90 chosen, 65
  // gives {65, 65} and 90 then gives {65, 90}; the unchosen codes between them lie in the run as
  // well. With no code chosen it stays reversed, First above Last.
  GfxRange range{GlyphCount - 1, 0};
  for (int code = 0; code < GlyphCount; ++code) {
    if (!input.Codes.test(static_cast<std::size_t>(code))) continue;
    range.First = std::min(range.First, code);
    range.Last = std::max(range.Last, code);
  }
  return range;
}

// The encoder gets the run alone and not input.Codes, so it cannot tell which codes inside the run
// were left unchosen.
ContainerOutcome GfxHeader(const FormatInput& input) {
  return EncodeGfx(input.Image, input.Description(), input.Name(), RangeOf(input));
}

// Unlike GfxHeader, this hands on the chosen codes themselves rather than a run from lowest to
// highest.
ContainerOutcome LvglSource(const FormatInput& input) {
  return EncodeLvgl(input.Image, input.Description(), input.Name(), input.Codes,
                    input.Compress ? LvglBitmaps::Compressed : LvglBitmaps::Plain);
}

// u8g2's and u8x8's own fonts are named so, which their users look for.
ContainerOutcome U8g2Header(const FormatInput& input) {
  // The prefix goes only before a default name. When the user gave an array name, Name() is passed
  // without it.
  return EncodeU8g2(input.Image, input.Description(), input.ArrayName.empty() ? "u8g2_font_" + input.Name() : input.Name(),
                    input.Codes);
}

ContainerOutcome U8x8Header(const FormatInput& input) {
  if (input.Image.Cropped()) return Refused(CellsCropped);
  // The run is worked out as for GFX, then copied end by end into the range type EncodeU8x8 takes.
  const GfxRange range = RangeOf(input);
  return EncodeU8x8(input.Image, input.Description(), input.ArrayName.empty() ? "u8x8_font_" + input.Name() : input.Name(),
                    {range.First, range.Last});
}

// No name is passed: the format's row has neither the Name option nor any declared names to check.
ContainerOutcome VlwFile(const FormatInput& input) {
  return EncodeVlw(input.Image, input.Description(), input.Codes);
}

using enum FormatOption;

// Every format takes the tight cell: the capture makes it, whatever is written.
constexpr FormatSpec Formats[] = {
    {"bin", "Headerless file", ".bin", true, {Layout, TightCell, Depth}, "headerless binary", "", &HeaderlessFile, {},
     false, 1, 8},
    {"c", "C array", ".c", false, {Layout, TightCell, Widths, Name, Depth}, "C source", "", &CArray, CArrayFileNames,
     false, 1, 8},
    {"bdf", "BDF", ".bdf", false, {TightCell}, "BDF 2.1", "", &BdfFont, {}, true},
    {"psf", "PSF2", ".psf", true, {TightCell}, "PSF2, for the Linux console", "", &Psf2Font},
    {"psf1", "PSF1", ".psf", true, {TightCell}, "PSF1, for a cell 8 pixels wide",
     "use --format psf, or for a cell wider than 8 pixels, --cell tight", &Psf1Font},
    {"gfx", "Adafruit GFX header", ".h", false, {TightCell, Name, CodeRange}, "Adafruit-GFX font header",
     "choose fewer codes with --codes or characters with --chars, or a smaller size", &GfxHeader, GfxFileNames,
     true},
    {"lvgl", "LVGL font", ".c", false, {TightCell, Name, CodeSubset, Depth, Compress},
     "LVGL font, C source for LVGL 8.3 and 9",
     "choose fewer codes with --codes or characters with --chars, or a smaller size", &LvglSource, LvglFileNames,
     true, 1, 8},
    {"u8g2", "u8g2 font", ".h", false, {TightCell, Name, CodeSubset}, "u8g2 font header",
     "choose a smaller size, or leave the glyph out with --codes or --chars", &U8g2Header, U8g2FileNames, true},
    {"u8x8", "u8x8 font", ".h", false, {TightCell, Name, CodeRange}, "u8x8 font header of 8 x 8 tiles",
     "choose fewer codes with --codes or characters with --chars, or a smaller size", &U8x8Header, U8x8FileNames},
    // Smooth fonts are 8-bit alpha: drawn at 8 bits unless --bpp says otherwise, which only 8 may.
    {"vlw", "TFT_eSPI smooth font", ".vlw", true, {TightCell, CodeSubset, Depth},
     "TFT_eSPI smooth font (Processing's .vlw): 8-bit alpha, drawn at --bpp 8",
     "choose a smaller size, or leave the glyph out with --codes or --chars", &VlwFile, {}, true, 8, 8},
};

// "a, b or c".
std::string ListText(const std::vector<std::string>& names) {
  // The separator goes before each name but the first, and the last one gets " or ". One name
  // stands alone, two give "a or b", and an empty list gives an empty string.
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  return list;
}

// Walks the table in its own order, so the names in a message come in the order that --help and
// the window use. `keep` decides on each row.
template <typename Keep>
std::string NameList(Keep keep) {
  std::vector<std::string> names;
  for (const FormatSpec& format : Formats)
    if (keep(format)) names.emplace_back(format.Name);
  return ListText(names);
}

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it and
// pointers to its rows.
std::span<const FormatSpec> OutputFormats() { return Formats; }

// Tied to the order of the table: a row put before "bin" would become the default.
const FormatSpec& DefaultFormat() { return Formats[0]; }

// Compares the whole name exactly, case included: "psf" finds PSF2's row, "PSF" finds none.
const FormatSpec* FindFormat(std::string_view name) {
  const auto found = std::ranges::find(Formats, name, &FormatSpec::Name);
  return found != std::ranges::end(Formats) ? &*found : nullptr;
}

std::string FormatNames() {
  return NameList([](const FormatSpec&) { return true; });
}

std::string FormatNames(FormatOption option) {
  return NameList([option](const FormatSpec& format) { return format.Has(option); });
}

// One shared option is enough. CodeRange and CodeSubset together give "gfx, lvgl, u8g2, u8x8 or
// vlw", though no row takes both.
std::string FormatNames(FormatOptions options) {
  return NameList([options](const FormatSpec& format) { return format.Takes.Intersects(options); });
}

// Both tests are needed: a row that leaves its depths at the default holds 1 bit without taking
// --bpp, as BDF does. A depth of 4 gives "bin, c or lvgl", and 8 adds vlw.
std::string FormatNamesHolding(int depth) {
  return NameList([depth](const FormatSpec& format) { return format.Has(FormatOption::Depth) && format.HoldsDepth(depth); });
}

// Filters the known pixel depths by the row's lowest and highest: the smooth font's 8 to 8 gives
// "8", LVGL's 1 to 8 gives "1, 2, 4 or 8".
std::string DepthNames(const FormatSpec& format) {
  std::vector<std::string> depths;
  for (const int depth : PixelDepths)
    if (format.HoldsDepth(depth)) depths.push_back(std::to_string(depth));
  return ListText(depths);
}
