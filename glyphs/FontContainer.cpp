// SPDX-License-Identifier: MIT
#include "FontContainer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CharacterSet.h"
#include "Characters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>

// Prepares a captured glyph image for the font file writers: it checks the image, gives each glyph
// a Unicode value, words the labels and packs the pixels. An image with CodePoints is a set and
// names its own characters; for one without them, ContainerCodePoints derives a value for each
// code, and CharacterGlyphs and GlyphCodePoints build on it. ContainerGlyphs is the gatekeeper:
// GlyphName and CopyInk index the image without bounds checks, so the image has to hold the
// entries it declares. No state is kept between calls; results go into return values or the
// caller's vectors.
FaceDescription DescribeFace(const ResolvedFace& face, int pointSize, const CodePage& encoding,
                             std::string encodingName) {
  // The match is case-sensitive and also hits inside a longer word, so "SemiBold" counts as bold.
  const auto has = [&](const char* word) { return face.StyleName.find(word) != std::string::npos; };
  FaceDescription description;
  description.Family = face.Family;
  description.StyleName = face.StyleName;
  description.Bold = face.SyntheticBold || has("Bold");
  description.Oblique = face.SyntheticOblique || has("Oblique");
  // Built from Oblique, so it must come after it: "Bold Oblique" sets all three flags, while
  // "Italic" leaves Oblique false.
  description.Italic = description.Oblique || has("Italic");
  description.PointSize = pointSize;
  description.PixelSize = face.PixelSize;
  description.Encoding = encoding;
  description.EncodingName = std::move(encodingName);
  description.Copyright = face.Copyright;
  description.License = face.License;
  return description;
}

// Works in two passes. The first gives each real character to the lowest code that has it; only
// when `taken` is complete does the second hand out fallbacks. In a single pass, code 0x41 could
// take U+F741 before a higher code claimed it as its real character.
std::array<char32_t, GlyphCount> ContainerCodePoints(const CodePage& codePage) {
  std::array<char32_t, GlyphCount> points{};
  std::set<char32_t> taken;
  for (int code = 0; code < GlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    const char32_t cp = codePage.ToUnicode(byte);
    // Controls are drawn as spaces, unless the code page draws the PC's pictures for them.
    const bool drawn = code >= 32 || (codePage.PcGraphics() && code > 0);
    const bool real = drawn && codePage.Defined(byte) && !taken.contains(cp);
    // NoCodePoint doubles as the mark that tells the second pass which codes still need a value.
    points[code] = real ? cp : NoCodePoint;
    if (real) taken.insert(cp);
  }
  for (int code = 0; code < GlyphCount; ++code) {
    if (points[code] != NoCodePoint) continue;
    // An undefined code 0x80 gets U+F780. Fallbacks differ from code to code, so they can clash
    // only with real characters, and `taken` need not record them.
    const char32_t fallback = FallbackCodePoints + static_cast<char32_t>(code);
    if (!taken.contains(fallback)) points[code] = fallback;
  }
  return points;
}

// The early checks leave `glyphs` untouched, but a failure in the last loop leaves it partly
// filled, so use it only after true.
bool ContainerGlyphs(const FontImage& image, std::vector<ContainerGlyph>& glyphs, std::string& error) {
  // The codes of a code page are at most 256; a set has one character a glyph.
  const bool set = !image.CodePoints.empty();
  if (image.Codes <= 0 || (!set && image.Codes > GlyphCount) ||
      (set && image.CodePoints.size() != static_cast<std::size_t>(image.Codes)) || image.CellWidth <= 0 ||
      image.CellHeight <= 0 || !image.PixelsMatch()) {
    error = "there are no glyphs to write";
    return false;
  }
  // Must come before the loop below, which reads Metrics by code.
  if (image.Metrics.size() != static_cast<std::size_t>(image.Codes)) {
    error = "the glyphs have no advances and baseline (a file read back holds pixels only)";
    return false;
  }
  // Both ends are allowed: a baseline equal to CellHeight lies just under the last row, with no
  // room for descenders.
  if (image.Baseline < 0 || image.Baseline > image.CellHeight) {
    error = "the baseline lies outside the cell";
    return false;
  }
  if (image.InkShift < 0 || image.InkShift > image.CellWidth) {
    error = "the origin lies outside the cell";
    return false;
  }
  for (std::size_t i = 0; i < image.CodePoints.size(); ++i) {
    const char32_t cp = image.CodePoints[i];
    // The comparison is strict, so a repeated character is refused as well as one out of order.
    if (!IsScalarValue(cp) || (i > 0 && cp <= image.CodePoints[i - 1])) {
      error = "the set's characters are not ascending Unicode characters at " + CodePointText(cp);
      return false;
    }
  }
  glyphs.resize(static_cast<std::size_t>(image.Codes));
  for (int code = 0; code < image.Codes; ++code) {
    const int advance = image.Metrics[static_cast<std::size_t>(code)].Advance;
    if (advance < -MaxContainerAdvance || advance > MaxContainerAdvance) {
      error = "the advance of " + GlyphName(image, code) + " is out of range";
      return false;
    }
    const InkBox ink = image.Metrics[static_cast<std::size_t>(code)].Ink;
    // The width is compared with what remains right of Left, since Left + Width could overflow on
    // a damaged box. In a cell 8 wide, Left 3 allows a width of up to 5.
    const bool inside = ink.Empty() || (ink.Left >= 0 && ink.Top >= 0 && ink.Width <= image.CellWidth - ink.Left &&
                                        ink.Height <= image.CellHeight - ink.Top);
    if (!inside) {
      error = "the ink box of " + GlyphName(image, code) + " lies outside the cell";
      return false;
    }
    // Blank glyphs all get the same default box, so leftover offsets of an empty one never reach a
    // writer.
    glyphs[static_cast<std::size_t>(code)] = {advance, ink.Empty() ? InkBox{} : ink};
  }
  return true;
}

std::vector<char32_t> GlyphCodePoints(const FontImage& image, const CodePage& codePage) {
  if (!image.CodePoints.empty()) return image.CodePoints;
  const std::array<char32_t, GlyphCount> points = ContainerCodePoints(codePage);
  // The clamp keeps the end iterator inside the array whatever Codes says. Entries may be
  // NoCodePoint, which callers have to expect.
  return {points.begin(), points.begin() + std::clamp(image.Codes, 0, GlyphCount)};
}

std::string GlyphName(const FontImage& image, int glyph) {
  if (!image.CodePoints.empty()) return CodePointText(image.CodePoints[static_cast<std::size_t>(glyph)]);
  return "code " + CodeText(glyph);
}

std::string GlyphLabel(const FontImage& image, const CodePage& codePage, int glyph) {
  if (image.CodePoints.empty()) return CodeLabel(codePage, glyph);
  return CodePointLabel(image.CodePoints[static_cast<std::size_t>(glyph)]);
}

// `codes` filters only the codes of a code page; a set ignores it. Only a set can fail here.
bool CharacterGlyphs(const FontImage& image, const CodePage& codePage, std::vector<CharacterGlyph>& glyphs,
                     std::string& error, const CodeSet& codes) {
  glyphs.clear();
  if (image.CodePoints.empty()) {
    const std::array<char32_t, GlyphCount> points = ContainerCodePoints(codePage);
    for (int code = 0; code < image.Codes && code < GlyphCount; ++code) {
      const char32_t cp = points[static_cast<std::size_t>(code)];
      if (cp != NoCodePoint && codes.test(static_cast<std::size_t>(code))) glyphs.push_back({cp, code});
    }
    // Code order is not character order: code 0 with its fallback U+F700 has to move behind the
    // ASCII letters. The values are distinct, so the order is unambiguous.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const CharacterGlyph& a, const CharacterGlyph& b) { return a.CodePoint < b.CodePoint; });
    return true;
  }
  glyphs.reserve(image.CodePoints.size());
  for (std::size_t i = 0; i < image.CodePoints.size(); ++i) {
    const char32_t cp = image.CodePoints[i];
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (i > 0 && cp <= image.CodePoints[i - 1])) {
      error = "the characters of the set are not ascending Unicode characters at " + CodePointText(cp);
      // Drops the glyphs gathered so far, so a failed call never leaves a partial list.
      glyphs.clear();
      return false;
    }
    glyphs.push_back({cp, static_cast<int>(i)});
  }
  return true;
}

std::string CharacterLabel(const FontImage& image, const CodePage& codePage, const CharacterGlyph& glyph) {
  if (!image.CodePoints.empty()) return CodePointLabel(glyph.CodePoint);
  std::string label = CodePointText(glyph.CodePoint);
  const std::string character = PrintableCharacter(codePage, glyph.Glyph);
  if (!character.empty()) label += " '" + character + "'";
  return label;
}

std::string CharactersInfo(const FontImage& image, const FaceDescription& face, std::span<const CharacterGlyph> glyphs) {
  if (!image.CodePoints.empty()) return "Unicode, a set of " + std::to_string(glyphs.size()) + " characters";
  int fallback = 0;
  // A value counts only if it is the code's own fallback: U+F741 counts at code 0x41, but at 0x42
  // it is a real character.
  for (const CharacterGlyph& g : glyphs)
    if (g.CodePoint == FallbackCodePoints + static_cast<char32_t>(g.Glyph)) ++fallback;
  std::string info = "Unicode from " + face.EncodingName + ", " + std::to_string(fallback) + " codes at U+F700 + code";
  // The subtraction is unsigned, so `glyphs` must come from this image and hold no more than Codes
  // entries. With 256 codes and 250 glyphs, 6 are left out, whether for want of a character or by
  // the caller's choice of codes.
  const auto unmapped = static_cast<std::size_t>(image.Codes) - glyphs.size();
  if (unmapped > 0) info += ", " + std::to_string(unmapped) + " left out";
  return info;
}

OriginBox BoxFromOrigin(const FontImage& image, const InkBox& ink) {
  if (ink.Empty()) return {};
  // Cell rows count downwards while Bottom counts upwards from the baseline. Baseline 12, Top 4
  // and Height 10 give Bottom -2: the ink reaches two rows below it.
  return {ink.Width, ink.Height, ink.Left - image.InkShift, image.Baseline - ink.Top - ink.Height};
}

void CopyInk(const FontImage& image, int glyph, std::vector<std::uint8_t>& pixels) {
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  // A negative size would become a huge one when cast, so it is raised to 0 first.
  const auto width = static_cast<std::size_t>(std::max(ink.Width, 0));
  pixels.resize(width * static_cast<std::size_t>(std::max(ink.Height, 0)));
  if (pixels.empty()) return;
  // The source stride is the cell's width or, in a cropped image, the box's own; the output rows
  // always follow one another without gaps.
  const InkRows rows = image.GlyphInk(glyph);
  for (int y = 0; y < ink.Height; ++y)
    std::copy_n(rows.Row(y), width, pixels.data() + static_cast<std::size_t>(y) * width);
}

namespace {

// Each byte with its bits in the opposite order.
constexpr std::array<std::uint8_t, 256> Reversed = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    // Bit i moves to bit 7 - i, so 0x13 becomes 0xC8.
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

}  // namespace

// `count` must not be negative, and `out` needs room for `count` / 8 bytes, rounded up. Any
// nonzero pixel counts as ink. The loops share `done` and `written`, each going on where the last
// stopped: 21 pixels make two bytes from the first 16 and a padded third from the other 5.
std::size_t PackPixels(const std::uint8_t* pixels, int count, std::uint8_t* out) {
  const std::size_t total = static_cast<std::size_t>(count);
  std::size_t done = 0, written = 0;
#if defined(__SSE2__)
  // Sixteen pixels at a time: one compare and one mask give a bit per pixel,
  // the first pixel in bit 0, which the table turns into bit 7.
  const __m128i zero = _mm_setzero_si128();
  for (; done + 16 <= total; done += 16, written += 2) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + done));
    // The compare marks the zero pixels, so the mask is inverted. Without & 0xFFFF the inverted
    // upper bits would stay set and ink >> 8 would index past the table.
    const auto ink = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFFu;
    out[written] = Reversed[ink & 0xFF];
    out[written + 1] = Reversed[ink >> 8];
  }
#endif
  // Eight pixels at a time: each byte's top bit set where the byte is not
  // zero, then one multiplication gathers the eight bits, the first pixel
  // (the lowest byte in memory order) into the top bit.
  for (; done + 8 <= total; done += 8, ++written) {
    std::uint64_t v = 0;  // composed byte by byte, which compilers make one load on little-endian machines
    for (int i = 7; i >= 0; --i) v = v << 8 | pixels[done + static_cast<std::size_t>(i)];
    // Adding 0x7F to the low seven bits carries into the top bit unless they are all zero, and
    // never into the next byte. OR-ing v back in catches 0x80, whose low bits are zero.
    const std::uint64_t nonzero = (((v & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | v) & 0x8080808080808080ull;
    // Byte k holds its flag at bit 8k, and the factor's bit 9(7 - k) lifts it to bit 63 - k. No
    // two partial products share a bit, so no carry disturbs the top byte.
    out[written] = static_cast<std::uint8_t>(((nonzero >> 7) * 0x8040201008040201ull) >> 56);
  }
  if (done == total) return written;
  unsigned last = 0;
  // At most seven pixels are left here; 1, 0, 1 give 0xA0.
  for (int i = 0; done < total; ++done, ++i) last |= static_cast<unsigned>(pixels[done] != 0) << (7 - i);
  out[written] = static_cast<std::uint8_t>(last);
  return written + 1;
}

std::string SizeText(int pointSize, int pixelSize) {
  // Zero points marks a size chosen in pixels. Both numbers are printed as given, neither computed
  // from the other.
  if (pointSize <= 0) return std::to_string(pixelSize) + " px em";
  return std::to_string(pointSize) + " pt, " + std::to_string(pixelSize) + " px em at 96 dpi";
}
