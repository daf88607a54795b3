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

std::string SpanText(const FontImage& image, GfxRange range) {
  return SpanText(image, range.First) + ".." + SpanText(image, range.Last);
}

constexpr char FieldsRefusal[] = "the GFX font does not fit its fields: ";

// Why the span or the line cannot be the font's, or empty.
std::string RangeFault(const FontImage& image, GfxRange range) {
  const bool set = !image.CodePoints.empty();
  if (!set && (range.First < 0 || range.First > range.Last || range.Last >= image.Codes))
    return "the codes " + SpanText(image, range) + " are not in the table";
  if (set && (range.First < 0 || range.First > range.Last)) return "the characters " + SpanText(image, range) + " are no span";
  if (range.Last > MaxCharacter)
    return FieldsRefusal + std::string("its characters run to ") + SpanText(image, range.Last) +
           ", past the U+FFFF that the 16-bit first and last hold";
  if (image.CellHeight > 255)
    return FieldsRefusal + std::string("its line advance of ") + std::to_string(image.CellHeight) +
           " pixels is more than the 8-bit yAdvance holds";
  return {};
}

// The glyph table's entries, each at its place in the bitmap.
struct GfxLayout {
  std::vector<GfxGlyph> Table;
  std::size_t BitmapBytes = 0;
  int Present = 0;  // entries the image has a glyph for
};

// A glyph's entry, or why its values do not fit the fields.
std::string Entry(const FontImage& image, const ContainerGlyph& g, int index, GfxGlyph& out) {
  out.Index = index;
  out.Advance = g.Advance;
  if (!g.Ink.Empty()) {
    out.Width = g.Ink.Width;
    out.Height = g.Ink.Height;
    out.XOffset = g.Ink.Left - image.InkShift;  // from the origin, which the shift moved right
    out.YOffset = g.Ink.Top - image.Baseline;
  }
  const std::string which = GlyphName(image, index);
  if (out.Width > 255 || out.Height > 255)
    return FieldsRefusal + which + " is " + std::to_string(out.Width) + "x" + std::to_string(out.Height) +
           " pixels, more than the 8-bit width and height hold";
  if (out.Advance < 0 || out.Advance > 255)
    return FieldsRefusal + which + " advances " + std::to_string(out.Advance) +
           " pixels, outside the 0..255 that the 8-bit xAdvance holds";
  if (out.XOffset < -128 || out.XOffset > 127 || out.YOffset < -128 || out.YOffset > 127)
    return FieldsRefusal + which + " lies " + std::to_string(out.XOffset) + "," + std::to_string(out.YOffset) +
           " from its origin, more than the signed 8-bit offsets hold";
  return {};
}

// The entries of the span and their bitmap offsets, or why they do not fit.
std::string LayOut(const FontImage& image, const std::vector<ContainerGlyph>& glyphs, GfxRange range,
                   GfxLayout& layout) {
  const std::vector<int> span = SpanGlyphs(image, range);
  layout.Table.reserve(span.size());
  int pastOffsets = -1;  // the first entry whose offset the field cannot hold
  for (const int index : span) {
    GfxGlyph out;
    out.Offset = layout.BitmapBytes;
    if (index >= 0) {
      ++layout.Present;
      if (std::string fault = Entry(image, glyphs[static_cast<std::size_t>(index)], index, out); !fault.empty())
        return fault;
    }
    if (out.Offset > MaxBitmapOffset && pastOffsets < 0) pastOffsets = static_cast<int>(layout.Table.size());
    layout.BitmapBytes += GfxBitmapBytes(out.Width, out.Height);
    layout.Table.push_back(out);
  }
  if (layout.BitmapBytes > MaxBitmapBytes)
    return FieldsRefusal + std::string("its bitmap takes ") + std::to_string(layout.BitmapBytes) +
           " bytes, more than the 65536 that 16-bit offsets reach";
  // A bitmap of exactly 65536 bytes still leaves each blank glyph after it an
  // offset of 65536, which the field would wrap to 0.
  if (pastOffsets >= 0) {
    const GfxGlyph& past = layout.Table[static_cast<std::size_t>(pastOffsets)];
    const std::string which = past.Index >= 0 ? GlyphName(image, past.Index) : SpanText(image, range.First + pastOffsets);
    return FieldsRefusal + which + " would start at byte " + std::to_string(past.Offset) +
           " of the bitmap, past the 65535 that the 16-bit bitmapOffset holds";
  }
  return {};
}

// The comment that tells what the font is and how its fields are read.
void AppendComment(TextBytes& text, const FontImage& image, const FaceDescription& face, GfxRange range,
                   const GfxLayout& layout) {
  text += "/* An Adafruit-GFX font written by Tarnby.\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(face.Family + " " + face.StyleName) + "\n";
  text += " * Size:   " + SizeText(face.PointSize, face.PixelSize) + "\n";
  if (!image.CodePoints.empty()) {
    text += CommentLines("Chars:  ", SpanText(image, range) + ", " + std::to_string(layout.Present) + " of these " +
                                         std::to_string(layout.Table.size()) + " from a set of Unicode characters; the "
                                         "others are empty glyphs that do not advance.");
    text += " * Glyph g = character - first: its bitmap starts at bitmap[glyph[g].bitmapOffset],\n";
  } else {
    text += " * Codes:  " + SpanText(image, range) + ", code page " + CommentSafe(face.EncodingName) + "\n";
    text += " * Glyph g = code - first: its bitmap starts at bitmap[glyph[g].bitmapOffset],\n";
  }
  text += " * width x height bits, rows top to bottom, most significant bit first, no\n";
  text += " * padding between rows; its top-left corner lies xOffset, yOffset from the\n";
  text += " * cursor on the baseline, and the cursor then moves xAdvance to the right.\n";
  text += NoticeBlock(face.Copyright, face.License);
  text += " */\n";
}

// The header's guard, its includes and the library's two types.
void AppendDeclarations(TextBytes& text, const std::string& name) {
  const std::string guard = DeclaredName(GfxGuardForm, name);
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
}

// The bitmap array: each entry's ink box, its rows run together into bits.
void AppendBitmaps(TextBytes& text, const FontImage& image, const GfxLayout& layout, const std::string& name) {
  text += "const uint8_t " + DeclaredName(GfxBitmapsForm, name) + "[] PROGMEM = {\n";
  std::size_t written = 0;
  std::vector<std::uint8_t> box, packed;
  for (const GfxGlyph& g : layout.Table) {
    if (g.Width == 0) continue;
    // The box's rows one after another, then packed as one run of bits.
    box.resize(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height));
    const InkRows rows = image.GlyphInk(g.Index);
    for (int y = 0; y < g.Height; ++y)
      std::copy_n(rows.Row(y), g.Width, box.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Width));
    packed.resize(GfxBitmapBytes(g.Width, g.Height));
    const std::size_t n = PackPixels(box.data(), static_cast<int>(box.size()), packed.data());
    AppendByteLines(text, packed.data(), n);
    written += n;
  }
  // An empty array is not C; a font of blank glyphs gets one unused byte.
  if (written == 0) text += "  0x00\n";
  text += "};\n\n";
}

// The glyph table, each entry with the code or character it is for.
void AppendGlyphTable(TextBytes& text, const FontImage& image, const FaceDescription& face, GfxRange range,
                      const GfxLayout& layout, const std::string& name) {
  text += "const GFXglyph " + DeclaredName(GfxGlyphsForm, name) + "[] PROGMEM = {\n";
  for (std::size_t i = 0; i < layout.Table.size(); ++i) {
    const GfxGlyph& g = layout.Table[i];
    text += "  {";
    AppendNumber(text, static_cast<long long>(g.Offset), 5);
    const int widths[] = {3, 3, 3, 4, 4};
    const int values[] = {g.Width, g.Height, g.Advance, g.XOffset, g.YOffset};
    for (int k = 0; k < 5; ++k) {
      text += ", ";
      AppendNumber(text, values[k], widths[k]);
    }
    text += "}, /* ";
    if (image.CodePoints.empty())
      text += CodeLabel(face.Encoding, g.Index);
    else if (g.Index >= 0)
      text += GlyphLabel(image, face.Encoding, g.Index);
    else
      text += CodePointText(static_cast<char32_t>(range.First) + static_cast<char32_t>(i)) + ", none";
    text += " */\n";
  }
  text += "};\n\n";
}

// The font record of the arrays, the span and the line advance; the guard's end.
void AppendFontRecord(TextBytes& text, const FontImage& image, GfxRange range, const std::string& name) {
  const auto recordValue = [&](int value) {
    std::string hex = "0x";
    AppendHex(hex, static_cast<unsigned>(value), image.CodePoints.empty() ? 2 : 4);
    return hex;
  };
  text += "const GFXfont " + name + " PROGMEM = {(uint8_t *)" + DeclaredName(GfxBitmapsForm, name) + ", (GFXglyph *)" +
          DeclaredName(GfxGlyphsForm, name) + ", " + recordValue(range.First) + ", " + recordValue(range.Last) + ", " +
          std::to_string(image.CellHeight) + "};\n";
  text += "\n#endif\n";
}

std::vector<std::pair<std::string, std::string>> Info(const FontImage& image, const FaceDescription& face,
                                                      GfxRange range, const GfxLayout& layout) {
  const bool set = !image.CodePoints.empty();
  const std::string count = std::to_string(layout.Table.size());
  const std::string glyphs = set ? count + ", characters " + SpanText(image, range) + ", " +
                                       std::to_string(layout.Present) + " in the set"
                                 : count + ", codes " + SpanText(image, range);
  return {{"glyphs", glyphs},
          {"bitmap", std::to_string(layout.BitmapBytes) + " bytes of " + std::to_string(MaxBitmapBytes) +
                         " that 16-bit offsets reach"},
          {"line", std::to_string(image.CellHeight) + " pixels, baseline " + std::to_string(image.Baseline) +
                       " below the top"},
          {"encoding", set ? std::string("Unicode code points as they are")
                           : "codes as they are, drawn through " + face.EncodingName}};
}

}  // namespace

ContainerOutcome EncodeGfx(const FontImage& image, const FaceDescription& face, const std::string& name, GfxRange range) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> glyphs;
  GfxLayout layout;
  if (!ContainerGlyphs(image, glyphs, outcome.Error)) return outcome;
  if (outcome.Error = RangeFault(image, range); !outcome.Ok()) return outcome;
  if (outcome.Error = LayOut(image, glyphs, range, layout); !outcome.Ok()) return outcome;

  TextBytes text(outcome.Bytes);
  text.reserve(layout.BitmapBytes * 6 + layout.Table.size() * 64 + 4096);
  AppendComment(text, image, face, range, layout);
  AppendDeclarations(text, name);
  AppendBitmaps(text, image, layout, name);
  AppendGlyphTable(text, image, face, range, layout, name);
  AppendFontRecord(text, image, range, name);
  outcome.Info = Info(image, face, range, layout);
  return outcome;
}
