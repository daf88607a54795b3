// SPDX-License-Identifier: MIT
#include "GfxFont.h"

#include "CText.h"
#include "Characters.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxBitmapBytes = 0x10000;  // a 16-bit offset reaches every byte
constexpr std::size_t MaxBitmapOffset = 0xFFFF;

struct GfxGlyph {
  std::size_t Offset = 0;
  int Width = 0, Height = 0, Advance = 0, XOffset = 0, YOffset = 0;
};

}  // namespace

ContainerOutcome EncodeGfx(const FontImage& image, const FaceDescription& face, const std::string& name, GfxRange range) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> glyphs;
  if (!ContainerGlyphs(image, glyphs, outcome.Error)) return outcome;
  if (range.First < 0 || range.First > range.Last || range.Last >= image.Codes) {
    outcome.Error = "the codes " + CodeText(range.First) + ".." + CodeText(range.Last) + " are not in the table";
    return outcome;
  }
  const std::string refused = "the GFX font does not fit its fields: ";
  if (image.CellHeight > 255) {
    outcome.Error = refused + "its line advance of " + std::to_string(image.CellHeight) +
                    " pixels is more than the 8-bit yAdvance holds";
    return outcome;
  }

  std::vector<GfxGlyph> table;
  std::size_t offset = 0;
  int pastOffsets = -1;  // the first code whose offset the field cannot hold
  for (int code = range.First; code <= range.Last; ++code) {
    const ContainerGlyph& g = glyphs[static_cast<std::size_t>(code)];
    GfxGlyph out;
    out.Offset = offset;
    out.Advance = g.Advance;
    if (!g.Ink.Empty()) {
      out.Width = g.Ink.Width;
      out.Height = g.Ink.Height;
      out.XOffset = g.Ink.Left;
      out.YOffset = g.Ink.Top - image.Baseline;
    }
    const std::string which = "code " + CodeText(code);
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
    if (out.Offset > MaxBitmapOffset && pastOffsets < 0) pastOffsets = code;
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
    outcome.Error = refused + "code " + CodeText(pastOffsets) + " would start at byte " +
                    std::to_string(table[static_cast<std::size_t>(pastOffsets - range.First)].Offset) +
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
  text += " * Codes:  " + CodeText(range.First) + ".." + CodeText(range.Last) + ", code page " +
          CommentSafe(face.EncodingName) + "\n";
  text += " * Glyph g = code - first: its bitmap starts at bitmap[glyph[g].bitmapOffset],\n";
  text += " * width x height bits, rows top to bottom, most significant bit first, no\n";
  text += " * padding between rows; its top-left corner lies xOffset, yOffset from the\n";
  text += " * cursor on the baseline, and the cursor then moves xAdvance to the right.\n";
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
  for (int code = range.First; code <= range.Last; ++code) {
    const GfxGlyph& g = table[static_cast<std::size_t>(code - range.First)];
    if (g.Width == 0) continue;
    // The box's rows one after another, then packed as one run of bits.
    box.resize(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height));
    const std::uint8_t* row = image.Glyph(code) +
                              static_cast<std::size_t>(g.YOffset + image.Baseline) * static_cast<std::size_t>(image.CellWidth) +
                              static_cast<std::size_t>(g.XOffset);
    for (int y = 0; y < g.Height; ++y, row += image.CellWidth)
      std::copy_n(row, g.Width, box.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Width));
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
  for (int code = range.First; code <= range.Last; ++code) {
    const GfxGlyph& g = table[static_cast<std::size_t>(code - range.First)];
    text += "  {";
    AppendNumber(text, static_cast<long long>(g.Offset), 5);
    const int widths[] = {3, 3, 3, 4, 4};
    const int values[] = {g.Width, g.Height, g.Advance, g.XOffset, g.YOffset};
    for (int i = 0; i < 5; ++i) {
      text += ", ";
      AppendNumber(text, values[i], widths[i]);
    }
    text += "}, /* " + CodeLabel(face.Encoding, code) + " */\n";
  }
  text += "};\n\n";
  text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + bitmaps + ", (GFXglyph *)" + glyphTable + ", " +
          CodeText(range.First) + ", " + CodeText(range.Last) + ", " + std::to_string(image.CellHeight) + "};\n";
  text += "\n#endif\n";
  outcome.Bytes.assign(text.begin(), text.end());

  outcome.Info = {{"glyphs", std::to_string(table.size()) + ", codes " + CodeText(range.First) + ".." +
                                 CodeText(range.Last)},
                  {"bitmap", std::to_string(offset) + " bytes of " + std::to_string(MaxBitmapBytes) + " that 16-bit offsets reach"},
                  {"line", std::to_string(image.CellHeight) + " pixels, baseline " + std::to_string(image.Baseline) +
                               " below the top"},
                  {"encoding", "codes as they are, drawn through " + face.EncodingName}};
  return outcome;
}
