// SPDX-License-Identifier: MIT
#include "U8x8Font.h"

#include "CText.h"
#include "Characters.h"
#include "Layout.h"

#include <algorithm>

// Turns a range of an image's glyphs into the text of a C header with one byte array. The refusals
// come first and return with Error set before any text is written. After them the chosen glyphs
// are copied into a table of their own, EncodeLayout makes that table into tile bytes, and the
// text is built around those bytes. The range is narrowed on the way for a set of characters, so
// the counts, the four header bytes and the report must be taken from it only after that step.
// glyphOf carries the glyph found for each code from the copying to the labels beside the bytes.
ContainerOutcome EncodeU8x8(const FontImage& image, const FaceDescription& face, const std::string& name,
                            U8x8Range range) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> metrics;
  if (!ContainerGlyphs(image, metrics, outcome.Error)) return outcome;
  const std::string refused = "the u8x8 font does not fit its fields: ";
  if (image.Cropped()) {
    outcome.Error = "the glyphs were kept cropped to their ink, and a u8x8 font needs their whole cells";
    return outcome;
  }
  if (image.CellWidth % 8 != 0 || image.CellHeight % 8 != 0) {
    outcome.Error = refused + "its cell " + std::to_string(image.CellWidth) + "x" + std::to_string(image.CellHeight) +
                    " is not whole tiles of 8 x 8 pixels";
    return outcome;
  }
  // Which glyph each code of the range shows: a code page's own, a set's
  // character of that value, or none.
  const bool set = !image.CodePoints.empty();
  // CodePoints has to be ascending: its front and back serve as the smallest and largest character
  // here, and the binary search below relies on the order.
  if (set) {
    if (image.CodePoints.back() > 0xFF) {
      outcome.Error = refused + CodePointText(image.CodePoints.back()) +
                      " is past 0xFF, the last code that its 8-bit first and last name";
      return outcome;
    }
    // The range shrinks to what the set spans: 0..255 over a set from U+0020 to U+007E becomes
    // 32..126, so no blank glyphs are written before or after the set.
    range.First = std::max(range.First, static_cast<int>(image.CodePoints.front()));
    range.Last = std::min(range.Last, static_cast<int>(image.CodePoints.back()));
  }
  // A range that misses the set ends up reversed and is refused here: 0..31 over a set that starts
  // at 32 becomes 32..31. Past this check count is at least 1, which the division by count further
  // down needs.
  if (range.First < 0 || range.First > range.Last || range.Last >= (set ? GlyphCount : image.Codes)) {
    outcome.Error = "the codes " + CodeText(range.First) + ".." + CodeText(range.Last) + " are not in the table";
    return outcome;
  }
  const int across = image.CellWidth / 8, down = image.CellHeight / 8;
  const int count = range.Last - range.First + 1;
  // A cell of 120 x 136 pixels has 15 x 17 = 255 tiles and passes; one of 128 x 128 has 256 and
  // does not.
  if (across * down > 255) {
    outcome.Error = refused + "a glyph of " + std::to_string(across) + " x " + std::to_string(down) +
                    " tiles is more than the 255 that its 8-bit count of tiles holds";
    return outcome;
  }
  // Eight bytes a tile: 95 glyphs of 2 x 2 tiles take 95 * 4 * 8 = 3040 bytes. As the sum is a
  // multiple of 8, the largest that passes the next check is 65528.
  const std::size_t tileBytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(across * down) * 8;
  // u8x8 reaches a tile's last byte at 4 + that tile's offset + 7, in 16 bits.
  if (U8x8HeaderBytes + tileBytes - 1 > U8x8MaxOffset) {
    outcome.Error = refused + "its " + std::to_string(count) + " glyphs take " + std::to_string(tileBytes) +
                    " bytes of tiles, past the 65532 that u8x8's 16-bit offsets reach";
    return outcome;
  }

  // The glyphs of the range as a table of their own, written in the pages layout.
  FontImage tiles;
  tiles.CellWidth = image.CellWidth;
  tiles.CellHeight = image.CellHeight;
  tiles.Codes = count;
  // Zero is background, so a code that gets no glyph below stays a blank cell.
  tiles.Pixels.assign(static_cast<std::size_t>(count) * image.GlyphBytes(), 0);
  std::vector<int> glyphOf(static_cast<std::size_t>(count), -1);
  for (int code = range.First; code <= range.Last; ++code) {
    int glyph = code;
    if (set) {
      // lower_bound stops at the next character when the code is in a gap, hence the test for
      // equality. In a set of 32 and 65, code 33 stops at 65 and gives -1, while code 65 gives
      // glyph 1.
      const auto at = std::lower_bound(image.CodePoints.begin(), image.CodePoints.end(), static_cast<char32_t>(code));
      glyph = at != image.CodePoints.end() && *at == static_cast<char32_t>(code)
                  ? static_cast<int>(at - image.CodePoints.begin())
                  : -1;
    }
    glyphOf[static_cast<std::size_t>(code - range.First)] = glyph;
    if (glyph >= 0) std::copy_n(image.Glyph(glyph), image.GlyphBytes(), tiles.Glyph(code - range.First));
  }
  const std::vector<std::uint8_t> data = EncodeLayout(tiles, FontLayout::Pages);

  const std::string guard = DeclaredName(U8x8GuardForm, name);
  TextBytes text(outcome.Bytes);
  text.reserve(data.size() * 6 + static_cast<std::size_t>(count) * 24 + 2048);
  text += "/* A u8x8 font written by Tarnby.\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(face.Family + " " + face.StyleName) + "\n";
  text += " * Size:   " + std::to_string(face.PointSize) + " pt, " + std::to_string(face.PixelSize) +
          " px em at 96 dpi\n";
  text += " * Codes:  " + CodeText(range.First) + ".." + CodeText(range.Last) +
          (set ? std::string(", Unicode characters") : ", code page " + CommentSafe(face.EncodingName)) + "\n";
  text += " * Tiles:  " + std::to_string(across) + " x " + std::to_string(down) + " a glyph, each 8 bytes of columns,\n";
  text += " *         the top pixel in bit 0\n";
  text += " *\n";
  text += " * Include this header after U8x8lib.h (or u8x8.h), then choose the font and\n";
  text += " * draw with it on the grid of tiles:\n";
  text += " *\n";
  text += " *   u8x8.setFont(" + name + ");\n";
  text += " *   u8x8.drawString(0, 0, \"Text\");\n";
  text += NoticeBlock(face.Copyright, face.License);
  text += " */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  text += "#include <stdint.h>\n\n";
  // The library's own section macro is preferred if it is defined, then PROGMEM on AVR; elsewhere
  // the macro expands to nothing.
  text += "#if defined(U8X8_FONT_SECTION)\n#define TARNBY_U8X8_SECTION(name) U8X8_FONT_SECTION(name)\n";
  text += "#elif defined(__AVR__)\n#include <avr/pgmspace.h>\n#define TARNBY_U8X8_SECTION(name) PROGMEM\n";
  text += "#else\n#define TARNBY_U8X8_SECTION(name)\n#endif\n\n";
  text += "const uint8_t " + name + "[" + std::to_string(U8x8HeaderBytes + data.size()) + "] TARNBY_U8X8_SECTION(\"" +
          name + "\") = {\n";
  const std::uint8_t header[] = {static_cast<std::uint8_t>(range.First), static_cast<std::uint8_t>(range.Last),
                                 static_cast<std::uint8_t>(across), static_cast<std::uint8_t>(down)};
  text += "  /* first, last, tiles across, tiles down */\n";
  AppendByteLines(text, header, sizeof header);
  // The glyphs all take the same number of bytes, so glyph i starts at i * glyphBytes.
  const std::size_t glyphBytes = data.size() / static_cast<std::size_t>(count);
  for (int i = 0; i < count; ++i) {
    const int glyph = glyphOf[static_cast<std::size_t>(i)];
    const int code = range.First + i;
    text += "  /* ";
    // A code the set lacks is still written, with its blank tiles, as a glyph's place in the array
    // follows from its distance to the first code.
    text += set ? (glyph >= 0 ? CharacterLabel(image, face.Encoding, {static_cast<char32_t>(code), glyph})
                              : CodeText(code) + ", none")
                : CodeLabel(face.Encoding, code);
    text += " */\n";
    AppendByteLines(text, data.data() + static_cast<std::size_t>(i) * glyphBytes, glyphBytes);
  }
  // Undefining the macro lets another header that defines the same one be included after this.
  text += "};\n\n#undef TARNBY_U8X8_SECTION\n\n#endif\n";

  outcome.Info = {{"glyphs", std::to_string(count) + ", codes " + CodeText(range.First) + ".." + CodeText(range.Last)},
                  {"tiles", std::to_string(across) + " x " + std::to_string(down) + " of 8 x 8 pixels a glyph"},
                  {"array", std::to_string(U8x8HeaderBytes + data.size()) + " bytes"},
                  {"encoding", set ? std::string("Unicode characters up to U+00FF")
                                   : "codes as they are, drawn through " + face.EncodingName}};
  return outcome;
}
