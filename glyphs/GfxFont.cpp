// SPDX-License-Identifier: MIT
#include "GfxFont.h"

#include "CText.h"
#include "Characters.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxBitmapBytes = 0x10000;  // a 16-bit offset reaches every byte
constexpr std::size_t MaxBitmapOffset = 0xFFFF;

constexpr int MaxCharacter = 0xFFFF;  // first and last are 16 bits

struct GfxGlyph {
  int Index = -1;  // the image's glyph; -1 for a character of the span the image lacks
  std::size_t Offset = 0;
  int Width = 0, Height = 0, Advance = 0, XOffset = 0, YOffset = 0;
};

// The image's glyph for each character of the span, -1 where it has none.
std::vector<int> SpanGlyphs(const FontImage& image, GfxRange range) {
  std::vector<int> span(static_cast<std::size_t>(range.Last - range.First + 1), -1);
  if (image.CodePoints.empty()) {
    for (int code = range.First; code <= range.Last; ++code) span[static_cast<std::size_t>(code - range.First)] = code;
    return span;
  }
  const auto first = std::ranges::lower_bound(image.CodePoints, static_cast<char32_t>(range.First));
  for (auto at = first; at != image.CodePoints.end() && *at <= static_cast<char32_t>(range.Last); ++at)
    span[static_cast<std::size_t>(*at) - static_cast<std::size_t>(range.First)] =
        static_cast<int>(at - image.CodePoints.begin());
  return span;
}

// "0x41" for a code, "U+0041" for a character of a set.
std::string SpanText(const FontImage& image, int value) {
  return image.CodePoints.empty() ? CodeText(value) : CodePointText(static_cast<char32_t>(value));
}

}  // namespace

ContainerOutcome EncodeGfx(const FontImage& image, const FaceDescription& face, const std::string& name, GfxRange range) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> glyphs;
  if (!ContainerGlyphs(image, glyphs, outcome.Error)) return outcome;
  const bool set = !image.CodePoints.empty();
  const std::string refused = "the GFX font does not fit its fields: ";
  const std::string spanText = SpanText(image, range.First) + ".." + SpanText(image, range.Last);
  if (!set && (range.First < 0 || range.First > range.Last || range.Last >= image.Codes)) {
    outcome.Error = "the codes " + spanText + " are not in the table";
    return outcome;
  }
  if (set && (range.First < 0 || range.First > range.Last)) {
    outcome.Error = "the characters " + spanText + " are no span";
    return outcome;
  }
  if (range.Last > MaxCharacter) {
    outcome.Error = refused + "its characters run to " + SpanText(image, range.Last) +
                    ", past the U+FFFF that the 16-bit first and last hold";
    return outcome;
  }
  if (image.CellHeight > 255) {
    outcome.Error = refused + "its line advance of " + std::to_string(image.CellHeight) +
                    " pixels is more than the 8-bit yAdvance holds";
    return outcome;
  }

  std::vector<GfxGlyph> table;
  const std::vector<int> span = SpanGlyphs(image, range);
  table.reserve(span.size());
  std::size_t offset = 0;
  int pastOffsets = -1;  // the first entry whose offset the field cannot hold
  int present = 0;
  for (const int index : span) {
    GfxGlyph out;
    out.Index = index;
    out.Offset = offset;
    if (index >= 0) {
      ++present;
      const ContainerGlyph& g = glyphs[static_cast<std::size_t>(index)];
      out.Advance = g.Advance;
      if (!g.Ink.Empty()) {
        out.Width = g.Ink.Width;
        out.Height = g.Ink.Height;
        out.XOffset = g.Ink.Left - image.InkShift;  // from the origin, which the shift moved right
        out.YOffset = g.Ink.Top - image.Baseline;
      }
      const std::string which = GlyphName(image, index);
      if (out.Width > 255 || out.Height > 255) {
        outcome.Error = refused + which + " is " + std::to_string(out.Width) + "x" + std::to_string(out.Height) +
                        " pixels, more than the 8-bit width and height hold";
      } else if (out.Advance < 0 || out.Advance > 255) {
        outcome.Error = refused + which + " advances " + std::to_string(out.Advance) +
                        " pixels, outside the 0..255 that the 8-bit xAdvance holds";
      } else if (out.XOffset < -128 || out.XOffset > 127 || out.YOffset < -128 || out.YOffset > 127) {
        outcome.Error = refused + which + " lies " + std::to_string(out.XOffset) + "," + std::to_string(out.YOffset) +
                        " from its origin, more than the signed 8-bit offsets hold";
      }
      if (!outcome.Ok()) return outcome;
    }
    if (out.Offset > MaxBitmapOffset && pastOffsets < 0) pastOffsets = static_cast<int>(table.size());
    offset += GfxBitmapBytes(out.Width, out.Height);
    table.push_back(out);
  }
  if (offset > MaxBitmapBytes) {
    outcome.Error = refused + "its bitmap takes " + std::to_string(offset) +
                    " bytes, more than the 65536 that 16-bit offsets reach";
    return outcome;
  }
  // A bitmap of exactly 65536 bytes still leaves each blank glyph after it an
  // offset of 65536, which the field would wrap to 0.
  if (pastOffsets >= 0) {
    const GfxGlyph& past = table[static_cast<std::size_t>(pastOffsets)];
    const std::string which = past.Index >= 0 ? GlyphName(image, past.Index)
                                              : SpanText(image, range.First + pastOffsets);
    outcome.Error = refused + which + " would start at byte " + std::to_string(past.Offset) +
                    " of the bitmap, past the 65535 that the 16-bit bitmapOffset holds";
    return outcome;
  }

  const std::string guard = DeclaredName(GfxGuardForm, name);
  std::string text;
  text.reserve(offset * 6 + table.size() * 64 + 4096);
  text += "/* An Adafruit-GFX font written by Tarnby.\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(face.Family + " " + face.StyleName) + "\n";
  text += " * Size:   " + std::to_string(face.PointSize) + " pt, " + std::to_string(face.PixelSize) +
          " px em at 96 dpi\n";
  if (set) {
    text += CommentLines("Chars:  ", spanText + ", " + std::to_string(present) + " of these " +
                                         std::to_string(table.size()) + " from a set of Unicode characters; the "
                                         "others are empty glyphs that do not advance.");
    text += " * Glyph g = character - first: its bitmap starts at bitmap[glyph[g].bitmapOffset],\n";
  } else {
    text += " * Codes:  " + spanText + ", code page " + CommentSafe(face.EncodingName) + "\n";
    text += " * Glyph g = code - first: its bitmap starts at bitmap[glyph[g].bitmapOffset],\n";
  }
  text += " * width x height bits, rows top to bottom, most significant bit first, no\n";
  text += " * padding between rows; its top-left corner lies xOffset, yOffset from the\n";
  text += " * cursor on the baseline, and the cursor then moves xAdvance to the right.\n";
  const std::string notice = NoticeCommentLines(face.Copyright, face.License);
  if (!notice.empty()) text += " *\n" + notice;
  text += " */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n";
  text += "#include <stdint.h>\n\n";
  text += ProgramMemoryPreamble;
  text += '\n';
  // The same guard and layout as the library's own declaration, so either may come first.
  text += "#ifndef _GFXFONT_H_\n#define _GFXFONT_H_\n";
  text += "typedef struct {\n";
  text += "  uint16_t bitmapOffset;\n  uint8_t width;\n  uint8_t height;\n  uint8_t xAdvance;\n";
  text += "  int8_t xOffset;\n  int8_t yOffset;\n";
  text += "} GFXglyph;\n\n";
  text += "typedef struct {\n";
  text += "  uint8_t *bitmap;\n  GFXglyph *glyph;\n  uint16_t first;\n  uint16_t last;\n  uint8_t yAdvance;\n";
  text += "} GFXfont;\n";
  text += "#endif\n\n";

  const std::string bitmaps = DeclaredName(GfxBitmapsForm, name), glyphTable = DeclaredName(GfxGlyphsForm, name);
  text += "const uint8_t " + bitmaps + "[] PROGMEM = {\n";
  std::size_t written = 0;
  std::vector<std::uint8_t> box, packed;
  for (const GfxGlyph& g : table) {
    if (g.Width == 0) continue;
    // The box's rows one after another, then packed as one run of bits.
    box.resize(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height));
    const InkRows rows = image.GlyphInk(g.Index);
    for (int y = 0; y < g.Height; ++y)
      std::copy_n(rows.Row(y), g.Width, box.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Width));
    packed.resize(GfxBitmapBytes(g.Width, g.Height));
    const std::size_t n = PackPixels(box.data(), static_cast<int>(box.size()), packed.data());
    // "  0xAB, 0xCD,\n": six characters a byte, one more before each line of
    // twelve and after it, written in place.
    const std::size_t lines = (n + 11) / 12;
    std::size_t at = text.size();
    text.resize(at + n * 6 + lines * 2);
    char* out = text.data() + at;
    for (std::size_t i = 0; i < n; ++i) {
      if (i % 12 == 0) *out++ = ' ';
      *out++ = ' ';
      *out++ = '0';
      *out++ = 'x';
      *out++ = HexDigits[packed[i] >> 4];
      *out++ = HexDigits[packed[i] & 15];
      *out++ = ',';
      if (i % 12 == 11 || i + 1 == n) *out++ = '\n';
    }
    written += n;
  }
  // An empty array is not C; a font of blank glyphs gets one unused byte.
  if (written == 0) text += "  0x00\n";
  text += "};\n\n";

  text += "const GFXglyph " + glyphTable + "[] PROGMEM = {\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const GfxGlyph& g = table[i];
    text += "  {";
    AppendNumber(text, static_cast<long long>(g.Offset), 5);
    const int widths[] = {3, 3, 3, 4, 4};
    const int values[] = {g.Width, g.Height, g.Advance, g.XOffset, g.YOffset};
    for (int k = 0; k < 5; ++k) {
      text += ", ";
      AppendNumber(text, values[k], widths[k]);
    }
    text += "}, /* ";
    if (!set)
      text += CodeLabel(face.Encoding, g.Index);
    else if (g.Index >= 0)
      text += GlyphLabel(image, face.Encoding, g.Index);
    else
      text += CodePointText(static_cast<char32_t>(range.First) + static_cast<char32_t>(i)) + ", none";
    text += " */\n";
  }
  text += "};\n\n";
  const auto recordValue = [&](int value) {
    std::string hex = "0x";
    AppendHex(hex, static_cast<unsigned>(value), set ? 4 : 2);
    return hex;
  };
  text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + bitmaps + ", (GFXglyph *)" + glyphTable + ", " +
          recordValue(range.First) + ", " + recordValue(range.Last) + ", " + std::to_string(image.CellHeight) + "};\n";
  text += "\n#endif\n";
  outcome.Bytes.assign(text.begin(), text.end());

  const std::string glyphCount =
      set ? std::to_string(table.size()) + ", characters " + spanText + ", " + std::to_string(present) + " in the set"
          : std::to_string(table.size()) + ", codes " + spanText;
  outcome.Info = {{"glyphs", glyphCount},
                  {"bitmap", std::to_string(offset) + " bytes of " + std::to_string(MaxBitmapBytes) + " that 16-bit offsets reach"},
                  {"line", std::to_string(image.CellHeight) + " pixels, baseline " + std::to_string(image.Baseline) +
                               " below the top"},
                  {"encoding", set ? std::string("Unicode code points as they are")
                                   : "codes as they are, drawn through " + face.EncodingName}};
  return outcome;
}
