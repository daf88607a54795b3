#include "FontContainer.h"

#include <cstdint>
#include <charconv>
#include <cstdio>
#include <set>

FaceDescription DescribeFace(const ResolvedFace& face, int pointSize, const CodePage& encoding,
                             std::string encodingName) {
  const auto has = [&](const char* word) { return face.StyleName.find(word) != std::string::npos; };
  FaceDescription description;
  description.Family = face.Family;
  description.StyleName = face.StyleName;
  description.Bold = face.SyntheticBold || has("Bold");
  description.Oblique = face.SyntheticOblique || has("Oblique");
  description.Italic = description.Oblique || has("Italic");
  description.PointSize = pointSize;
  description.PixelSize = face.PixelSize;
  description.Encoding = encoding;
  description.EncodingName = std::move(encodingName);
  return description;
}

std::array<char32_t, GlyphCount> ContainerCodePoints(const CodePage& codePage) {
  std::array<char32_t, GlyphCount> points{};
  std::set<char32_t> taken;
  for (int code = 0; code < GlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t cp = codePage.ToUnicode(byte);
    const bool real = code >= 32 && codePage.Defined(byte) && !taken.contains(cp);
    points[code] = real ? cp : NoCodePoint;
    if (real) taken.insert(cp);
  }
  for (int code = 0; code < GlyphCount; ++code) {
    if (points[code] != NoCodePoint) continue;
    const char32_t fallback = FallbackCodePoints + static_cast<char32_t>(code);
    if (!taken.contains(fallback)) points[code] = fallback;
  }
  return points;
}

bool ContainerGlyphs(const FontImage& image, std::vector<ContainerGlyph>& glyphs, std::string& error) {
  if (image.Codes <= 0 || image.Codes > GlyphCount || image.CellWidth <= 0 || image.CellHeight <= 0 ||
      image.Pixels.size() != static_cast<std::size_t>(image.Codes) * image.GlyphBytes()) {
    error = "there are no glyphs to write";
    return false;
  }
  if (image.Metrics.size() != static_cast<std::size_t>(image.Codes)) {
    error = "the glyphs have no advances and baseline (a file read back holds pixels only)";
    return false;
  }
  if (image.Baseline < 0 || image.Baseline > image.CellHeight) {
    error = "the baseline lies outside the cell";
    return false;
  }
  glyphs.resize(static_cast<std::size_t>(image.Codes));
  for (int code = 0; code < image.Codes; ++code) {
    const int advance = image.Metrics[static_cast<std::size_t>(code)].Advance;
    if (advance < -MaxContainerAdvance || advance > MaxContainerAdvance) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
      error = std::string("the advance of code ") + text + " is out of range";
      return false;
    }
    const InkBox ink = image.Metrics[static_cast<std::size_t>(code)].Ink;
    const bool inside = ink.Empty() || (ink.Left >= 0 && ink.Top >= 0 && ink.Width <= image.CellWidth - ink.Left &&
                                        ink.Height <= image.CellHeight - ink.Top);
    if (!inside) {
      char text[16];
      std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
      error = std::string("the ink box of code ") + text + " lies outside the cell";
      return false;
    }
    glyphs[static_cast<std::size_t>(code)] = {advance, ink.Empty() ? InkBox{} : ink};
  }
  return true;
}

void AppendNumber(std::string& text, long long value, int width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  if (width > length) text.append(static_cast<std::size_t>(width - length), ' ');
  text.append(digits, end);
}

std::size_t PackPixels(const std::uint8_t* pixels, int count, std::uint8_t* out) {
  // Eight pixels at a time: each byte's top bit set where the byte is not
  // zero, then one multiplication gathers the eight bits, the first pixel
  // (the lowest byte in memory order) into the top bit.
  const std::size_t whole = static_cast<std::size_t>(count) / 8;
  for (std::size_t b = 0; b < whole; ++b, pixels += 8) {
    std::uint64_t v = 0;  // composed byte by byte, which compilers make one load on little-endian machines
    for (int i = 7; i >= 0; --i) v = v << 8 | pixels[i];
    const std::uint64_t nonzero = (((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v) & 0x8080808080808080ull;
    out[b] = static_cast<std::uint8_t>(((nonzero >> 7) * 0x8040201008040201ull) >> 56);
  }
  const int rest = count % 8;
  if (rest == 0) return whole;
  unsigned last = 0;
  for (int i = 0; i < rest; ++i) last |= static_cast<unsigned>(pixels[i] != 0) << (7 - i);
  out[whole] = static_cast<std::uint8_t>(last);
  return whole + 1;
}

std::string CodePointText(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}
