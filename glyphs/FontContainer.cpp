#include "FontContainer.h"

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
    glyphs[static_cast<std::size_t>(code)] = {advance, InkBoxOf(image.Glyph(code), image.CellWidth, image.CellHeight)};
  }
  return true;
}

std::string CodePointText(char32_t codePoint) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
  return text;
}
