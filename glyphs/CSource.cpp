// SPDX-License-Identifier: MIT
#include "CSource.h"

#include "CText.h"
#include "Characters.h"
#include "FontContainer.h"
#include "FontFile.h"
#include "Version.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::string Decimal(std::size_t n) { return std::to_string(n); }

}  // namespace

// Writes the comment block, then the font array, then the optional tables of advances and code
// points, all in the same record order, so that one index serves all three. The encoded font is
// only split into records here; its bytes are not rearranged.
std::vector<std::uint8_t> FormatCSource(const std::string& arrayName, const CSourceHeader& header,
                                        std::span<const std::uint8_t> fontFile, std::span<const int> widths) {
  const int w = header.CellWidth;
  const int c = header.CellHeight;
  const int depth = header.Depth;
  const std::size_t record = FontRecordSize(w, c, depth);
  const bool set = !header.Characters.empty();
  const std::size_t records = set ? header.Characters.size() : GlyphCount;
  // A line ends with each band when the record is band after band (a strip,
  // a page), and at most 16 bytes go on a line.
  const LayoutSpec& spec = LayoutSpecOf(header.Layout);
  // The number of bytes after which a line must end: the whole record, the cell's width for pages
  // or its height for strips.
  const std::size_t group =
      !spec.BandsFirst ? record : spec.PageBytes ? static_cast<std::size_t>(w) : static_cast<std::size_t>(c);
  std::string terms = OffsetTerms(header.Layout);  // "code c, strip j, row k"
  // Only the four letters of "code" are replaced, so "code c, strip j" becomes "record c, strip
  // j": in a set, c is a position in the table and not a character code.
  if (set && terms.starts_with("code ")) terms.replace(0, 4, "record");
  const std::string codePoints = DeclaredName(CodePointsForm, arrayName);

  std::vector<std::uint8_t> source;
  TextBytes text(source);
  // Six characters for each " 0xAB,", 32 a record for its label and 4096 for the header. The
  // tables of advances and code points are not counted in.
  text.reserve(records * (record * 6 + 32) + 4096);
  // Both programs write the same source, so it names the project, not one of them.
  text += "/* Font data written by Tarnby " + std::string(TarnbyVersion) + ".\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(header.Face) + "\n";
  text += " * Size:   " + SizeText(header.PointSize, header.PixelSize) + "\n";
  text += " * Style:  " + header.Style + "\n";
  if (!set) text += " * Script: " + CommentSafe(header.Script) + "\n";
  text += " * Cell:   W x C = " + std::to_string(w) + " x " + std::to_string(c) + " pixels\n";
  text += " * Line:   baseline at row " + std::to_string(header.Baseline) + " from the top; widest advance " +
          std::to_string(header.WidestAdvance) + " pixels\n";
  const std::string recordSize = FontRecordSizeText(depth);
  if (set) {
    text += " * Record: " + Decimal(record) + " bytes (" + recordSize + ") for each of the " + Decimal(records) +
            " characters,\n";
    text += " *         in code point order, " + Decimal(record * records) + " bytes in all (" + Decimal(records) +
            " x " + recordSize + ")\n";
    text += CommentLines("Chars:  ", "record c holds the character " + codePoints +
                                         "[c]; the table is ascending, for a binary search.");
  } else {
    text += " * Record: " + Decimal(record) + " bytes (" + recordSize + ") for each code 0..255, in code order,\n";
    text += " *         " + Decimal(record * 256) + " bytes in all (" + FontFileSizeText(depth) + ")\n";
  }
  text += CommentLines("Layout: ", std::string(spec.Name) + ": " + RecordOrderText(header.Layout, depth) + ".");
  const std::string ink = depth == 1 ? "a 1 bit is ink"
                                     : "0 is background, " + std::to_string(TopValue(depth)) + " full ink";
  text += " * Bits:   " + BitOrderText(header.Layout, depth) + "; " + ink + ".\n";
  text += " * Offset: the byte for " + terms + " is at\n";
  text += " *         " + OffsetFormula(header.Layout, depth) + ", here " + OffsetFormula(header.Layout, w, c, depth) +
          ".\n";
  text += " * On AVR the array stays in program memory: read it with pgm_read_byte.\n";
  text += NoticeBlock(header.Copyright, header.License);
  text += " */\n";
  // Only the code point table and its count use uint32_t, so a code page's file does without the
  // include.
  if (set) text += "#include <stdint.h>\n\n";
  text += ProgramMemoryPreamble;
  text += "\nconst unsigned char " + arrayName + "[] PROGMEM = {\n";

  for (std::size_t code = 0; code < records; ++code) {
    text += "  /* ";
    text += set ? CodePointLabel(header.Characters[code]) : CodeLabel(header.Encoding, static_cast<int>(code));
    text += " */\n";
    const std::size_t start = code * record;
    // Both bounds matter when fontFile is shorter than the records need. With 16-byte records and
    // 40 bytes, record 2 covers 32..40; record 3 starts at 48 and its end is raised to 48, so it
    // is empty and end - start does not wrap round.
    const std::size_t end = std::max(start, std::min(start + record, fontFile.size()));
    // The record's text in place, at most 8 characters a byte; what is left
    // over is given back after.
    const std::size_t room = 8 * (end - start);
    // Eight a byte is reached when a group is a single byte, which has both the extra space and
    // the line break. Nothing may be appended to text until the resize below, as the loop writes
    // through this pointer.
    char* const first = text.Extend(room);
    char* out = first;
    for (std::size_t i = 0; start + i < end; ++i) {
      // " 0xAB," and one space more before the first byte of a line, or a
      // line break after its last.
      const std::size_t k = i % group;
      if (k % 16 == 0) *out++ = ' ';
      const std::uint8_t byte = fontFile[start + i];
      *out++ = ' ', *out++ = '0', *out++ = 'x', *out++ = HexDigits[byte >> 4], *out++ = HexDigits[byte & 15];
      *out++ = ',';
      // With a group of 20 bytes the lines hold 16 and 4. The last test closes the line of a
      // record that was cut short.
      if (k % 16 == 15 || k + 1 == group || start + i + 1 == end) *out++ = '\n';
    }
    // A 16-byte record on one line has room for 128 characters and uses 98, so 30 are given back.
    text.resize(text.size() - (room - static_cast<std::size_t>(out - first)));
  }
  text += "};\n";
  if (!widths.empty()) {
    text += set ? "\n/* The advance of each record in pixels: how far the next glyph starts. */\n"
                : "\n/* The advance of each code in pixels: how far the next glyph starts. */\n";
    text += "const unsigned char " + DeclaredName(WidthsArrayForm, arrayName) + "[" + Decimal(records) +
            "] PROGMEM = {\n";
    for (std::size_t code = 0; code < records; ++code) {
      // Records beyond the given widths get 0, which keeps the number of values equal to the
      // declared size. The values must fit an unsigned char, the range WidthTableFault tests.
      const int advance = code < widths.size() ? widths[code] : 0;
      text += code % 16 == 0 ? "  " : " ";
      text += std::to_string(advance) + ",";
      if (code % 16 == 15 || code + 1 == records) text += '\n';
    }
    text += "};\n";
  }
  if (set) {
    text += "\n/* The character of each record, ascending: record c is the glyph of " + codePoints + "[c]. */\n";
    text += "const uint32_t " + codePoints + "[" + Decimal(records) + "] PROGMEM = {\n";
    for (std::size_t i = 0; i < records; ++i) {
      const auto cp = static_cast<unsigned>(header.Characters[i]);
      text += i % 8 == 0 ? "  0x" : " 0x";
      // Characters past the Basic Multilingual Plane get six digits, the others four: U+1F600
      // against U+00E9.
      AppendHex(text, cp, cp > 0xFFFF ? 6 : 4);
      text += ',';
      if (i % 8 == 7 || i + 1 == records) text += '\n';
    }
    text += "};\n";
    text += "const uint32_t " + DeclaredName(CodePointCountForm, arrayName) + " = " + Decimal(records) + ";\n";
  }
  return source;
}

// The order of the words comes from the table below, not from how the set was filled, so equal
// styles give equal text.
std::string StyleText(TFontStyles style) {
  std::string text;
  const std::pair<TFontStyle, const char*> names[] = {
      {fsBold, "bold"}, {fsItalic, "italic"}, {fsUnderline, "underline"}, {fsStrikeOut, "strikeout"}};
  for (const auto& [s, name] : names) {
    if (!style.Contains(s)) continue;
    if (!text.empty()) text += ' ';
    text += name;
  }
  return text.empty() ? "regular" : text;
}

// Collects the parts as words with spaces, then folds them into an identifier in one pass, so that
// punctuation in a font's name needs no handling of its own.
std::string DefaultArrayName(const ResolvedFace& face, int pointSize, TFontStyles style, std::string_view encodingName,
                             int cellWidth, int cellHeight) {
  std::string words = !face.FullName.empty() ? face.FullName : face.Family + " " + face.StyleName;
  // Bold and italic are added only where they were synthesized; a real bold face is expected to
  // say so in its own name. Underline and strikeout come from the chosen style.
  if (face.SyntheticBold) words += " bold";
  if (face.SyntheticOblique) words += " italic";
  words += ' ';
  words += std::to_string(pointSize);
  words += "pt";
  if (style.Contains(fsUnderline)) words += " underline";
  if (style.Contains(fsStrikeOut)) words += " strikeout";
  if (encodingName != FindCharset(DEFAULT_CHARSET)->Key) {
    words += ' ';
    words += encodingName;
  }
  std::string name;
  // Each run of other characters becomes one underscore, and a leading run is dropped, so the
  // result cannot hold the two in a row that ArrayNameFault refuses. "DejaVu Sans - Bold 10pt"
  // gives dejavu_sans_bold_10pt. Bytes of non-ASCII letters count as separators.
  for (char c : words) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    } else if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() != '_') name += '_';
  // An identifier cannot begin with a digit. A face whose name has no ASCII letters or digits
  // leaves just the size, and 10pt_ becomes font_10pt_ before the cell is added.
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "font_");
  return name + std::to_string(cellWidth) + "x" + std::to_string(cellHeight);
}

// The result is a word for DefaultArrayName to fold: a set of 95 characters gives "unicode 95",
// which ends up as unicode_95.
std::string CharactersKey(const FontImage& image, std::string_view encodingName) {
  if (image.CodePoints.empty()) return std::string(encodingName);
  return "unicode " + std::to_string(image.CodePoints.size());
}

// Stops at the first advance out of range and names its glyph, by character for a set and by code
// otherwise. An image without metrics has no fault.
std::string WidthTableFault(const FontImage& image) {
  for (std::size_t code = 0; code < image.Metrics.size(); ++code) {
    const int advance = image.Metrics[code].Advance;
    if (advance < 0 || advance > 255) {
      const std::string which = code < image.CodePoints.size() ? CodePointText(image.CodePoints[code])
                                                               : "code " + CodeText(static_cast<int>(code));
      return "the advance of " + which + " is " + std::to_string(advance) +
             " pixels, outside the 0..255 that the width table's unsigned char holds";
    }
  }
  return {};
}

// The search starts from 0, so an image whose advances are all negative gives 0 as well.
int WidestAdvance(const FontImage& image) {
  int widest = 0;
  for (const GlyphMetrics& metrics : image.Metrics) widest = std::max(widest, metrics.Advance);
  return widest;
}

std::vector<std::uint8_t> CaptureCSource(const FontImage& image, const ResolvedFace& face, const CSourceChoice& choice) {
  // The values are matched to CSourceHeader's fields by position, so a field added or moved there
  // must be added or moved here too.
  const CSourceHeader header{face.Family + " " + face.StyleName,
                             choice.PointSize,
                             face.PixelSize,
                             StyleText(choice.Style),
                             choice.EncodingName,
                             choice.Encoding,
                             image.CellWidth,
                             image.CellHeight,
                             choice.Layout,
                             image.Baseline,
                             WidestAdvance(image),
                             image.CodePoints,
                             face.Copyright,
                             face.License,
                             image.Depth};
  // Left empty unless the choice asks for widths, which is how FormatCSource knows to leave the
  // second array out.
  std::vector<int> widths;
  if (choice.Widths)
    for (const GlyphMetrics& metrics : image.Metrics) widths.push_back(metrics.Advance);
  // A name given by the caller is used as it stands, without a call to ArrayNameFault here.
  const std::string name =
      choice.ArrayName.empty() ? DefaultArrayName(face, choice.PointSize, choice.Style,
                                                  CharactersKey(image, choice.EncodingName), image.CellWidth,
                                                  image.CellHeight)
                               : choice.ArrayName;
  // The font is encoded in the same layout that the header carries, so the offset formula in the
  // comment describes these very bytes.
  return FormatCSource(name, header, EncodeFontFile(image, choice.Layout), widths);
}
