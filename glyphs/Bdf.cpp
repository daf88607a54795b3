// SPDX-License-Identifier: MIT
#include "Bdf.h"

#include "CText.h"
#include "Characters.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <tuple>

namespace {

constexpr int Resolution = 96;

// XLFD fields are separated by '-' and patterns use '*' and '?'; a field must
// hold none of them, nor a quote or a comma.
std::string XlfdField(std::string_view text) {
  std::string field;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '-' || c == '*' || c == '?' || c == ',' || c == '"' || u < 0x20 || u == 0x7F)
      field += ' ';
    else
      field += c;
  }
  return field;
}

// A BDF string property: quotes doubled, no line breaks.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"')
      quoted += "\"\"";
    else if (u < 0x20 || u == 0x7F)
      quoted += ' ';
    else
      quoted += c;
  }
  return quoted + '"';
}

// X's reader takes lines of at most 1023 bytes and netpbm's about as many; a
// line past that corrupts the parse, so every line stays within this.
constexpr std::size_t MaxLine = 1000;

// A notice as one property value: its words on one line, cut short (at a
// word, with "...") where the line would grow past MaxLine. Whether it was cut
// comes back in `cut`.
std::string NoticeValue(std::string_view name, std::string_view text, bool& cut) {
  std::string words;
  for (const std::string& line : WrapWords(text, 72)) {
    if (line.empty()) continue;
    if (!words.empty()) words += ' ';
    words += line;
  }
  // The bytes of a value within its quotes, where a quote is written twice.
  const auto quotedBytes = [&words](std::size_t begin, std::size_t end) {
    return end - begin + static_cast<std::size_t>(std::count(words.begin() + static_cast<std::ptrdiff_t>(begin),
                                                             words.begin() + static_cast<std::ptrdiff_t>(end), '"'));
  };
  // NAME "value"
  const std::size_t frame = name.size() + 3;
  cut = false;
  if (frame + quotedBytes(0, words.size()) <= MaxLine) return words;
  cut = true;
  constexpr std::string_view More = " ...";
  std::size_t at = 0, kept = 0;
  while (at < words.size()) {
    const std::size_t space = std::min(words.find(' ', at + 1), words.size());
    const std::size_t grown = kept + quotedBytes(at, space);
    if (frame + grown + More.size() > MaxLine) break;
    at = space;
    kept = grown;
  }
  return words.substr(0, at) + std::string(More);
}

struct Naming {
  std::string Family, Weight, Slant, Spacing;
  int PixelSize = 0, PointTenths = 0, AverageWidth = 0;
};

// Whether every glyph has one advance, and whether its ink stays inside the
// cell that advance and the line make (XLFD's "C").
std::string SpacingOf(const std::vector<ContainerGlyph>& glyphs, int inkShift) {
  const int advance = glyphs.front().Advance;
  bool mono = true, cell = true;
  for (const ContainerGlyph& g : glyphs) {
    if (g.Advance != advance) mono = false;
    if (!g.Ink.Empty() && (g.Ink.Left < inkShift || g.Ink.Left - inkShift + g.Ink.Width > g.Advance)) cell = false;
  }
  if (!mono) return "P";
  return cell ? "C" : "M";
}

Naming NameOf(const FontImage& image, const FaceDescription& face, const std::vector<ContainerGlyph>& glyphs) {
  Naming naming;
  naming.Family = XlfdField(face.Family.empty() ? std::string("Unknown") : face.Family);
  naming.Weight = face.Bold ? "Bold" : "Medium";
  naming.Slant.assign(1, face.Oblique ? 'O' : face.Italic ? 'I' : 'R');
  naming.Spacing = SpacingOf(glyphs, image.InkShift);
  naming.PixelSize = face.PixelSize > 0 ? face.PixelSize : image.CellHeight;
  // Decipoints at 96 dpi, rounded.
  naming.PointTenths = (naming.PixelSize * 720 + Resolution / 2) / Resolution;
  long long total = 0;
  for (const ContainerGlyph& g : glyphs) total += std::max(g.Advance, 0);  // XLFD's field is unsigned
  naming.AverageWidth = static_cast<int>((total * 10 + static_cast<long long>(glyphs.size()) / 2) /
                                         static_cast<long long>(glyphs.size()));
  return naming;
}

std::string XlfdName(const Naming& n) {
  return "-" + std::string() + "-" + n.Family + "-" + n.Weight + "-" + n.Slant + "-Normal--" +
         std::to_string(n.PixelSize) + "-" + std::to_string(n.PointTenths) + "-" + std::to_string(Resolution) + "-" +
         std::to_string(Resolution) + "-" + n.Spacing + "-" + std::to_string(n.AverageWidth) + "-ISO10646-1";
}

void Append(TextBytes& text, const char* format, auto... values) {
  char line[128];
  const int n = std::snprintf(line, sizeof line, format, values...);
  if (n > 0) text.append(line, line + std::min<int>(n, sizeof line - 1));
}

}  // namespace

std::string BdfFontName(const FontImage& image, const FaceDescription& face) {
  std::vector<ContainerGlyph> glyphs;
  std::string error;
  if (!ContainerGlyphs(image, glyphs, error)) return {};
  return XlfdName(NameOf(image, face, glyphs));
}

namespace {

// The replacement for a character the font lacks: the space, wherever the
// code page puts it (0x40 in EBCDIC). Without one, a code page's glyph at
// 0x20 (a symbol face), a set's first glyph without ink, else the first glyph
// with a value.
char32_t DefaultCharacter(const FontImage& image, const std::vector<char32_t>& points,
                          const std::vector<ContainerGlyph>& glyphs) {
  const auto has = [](char32_t cp) { return cp != NoCodePoint; };
  if (std::ranges::find(points, U' ') != points.end()) return U' ';
  if (image.CodePoints.empty() && points.size() > 0x20 && has(points[0x20])) return points[0x20];
  if (!image.CodePoints.empty())
    for (std::size_t i = 0; i < points.size(); ++i)
      if (glyphs[i].Ink.Empty()) return points[i];
  const auto first = std::ranges::find_if(points, has);
  return first != points.end() ? *first : NoCodePoint;
}

// "uni0410", and past the Basic Multilingual Plane "u1F600", as the Adobe
// Glyph List names characters.
void AppendGlyphName(TextBytes& text, char32_t cp) {
  const auto value = static_cast<unsigned>(cp);
  if (value <= 0xFFFF) {
    text += "uni";
    AppendHex(text, value, 4);
  } else {
    text += 'u';
    AppendHex(text, value, value > 0xFFFFF ? 6 : 5);
  }
}

// The box that encloses every glyph's, in BDF's coordinates: x from the
// origin, y up from the baseline. A font of blank glyphs has an empty box.
struct FontBox {
  int XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

FontBox BoxOf(const FontImage& image, const std::vector<ContainerGlyph>& glyphs) {
  int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
  for (const ContainerGlyph& g : glyphs) {
    if (g.Ink.Empty()) continue;
    const int y0 = image.Baseline - g.Ink.Top - g.Ink.Height;
    xMin = std::min(xMin, g.Ink.Left - image.InkShift);
    xMax = std::max(xMax, g.Ink.Left - image.InkShift + g.Ink.Width);
    yMin = std::min(yMin, y0);
    yMax = std::max(yMax, y0 + g.Ink.Height);
  }
  if (xMin > xMax) return {};
  return {xMin, yMin, xMax, yMax};
}

// The face's notice goes with every glyph drawn from it: as COPYRIGHT and
// NOTICE, and in full in comments where a property had to be cut.
struct Notice {
  std::string Copyright, License;
  bool CopyrightCut = false, LicenseCut = false;
};

Notice NoticeOf(const FaceDescription& face) {
  Notice notice;
  notice.Copyright = NoticeValue("COPYRIGHT", face.Copyright, notice.CopyrightCut);
  notice.License = NoticeValue("NOTICE", face.License, notice.LicenseCut);
  return notice;
}

// The lines before the properties: the comments, the name, the size and the box.
void AppendHeader(TextBytes& text, const FontImage& image, const FaceDescription& face, const Naming& naming,
                  const FontBox& box, const Notice& notice) {
  text += "STARTFONT 2.1\n";
  text += "COMMENT Written by Tarnby from " + Quoted(face.Family + " " + face.StyleName);
  if (!image.CodePoints.empty()) {
    text += ", a set of " + std::to_string(image.Codes) + " Unicode characters\n";
  } else {
    text += ", code page " + Quoted(face.EncodingName) + "\n";
    text += "COMMENT Codes without a character of their own are U+F700 + code\n";
  }
  for (const auto& [cut, label, full] : {std::tuple{notice.CopyrightCut, "copyright", &face.Copyright},
                                         std::tuple{notice.LicenseCut, "licence", &face.License}}) {
    if (!cut) continue;
    text += "COMMENT The face's " + std::string(label) + " in full:\n";
    for (const std::string& line : WrapWords(*full, 70)) text += line.empty() ? "COMMENT\n" : "COMMENT " + line + "\n";
  }
  text += "FONT " + XlfdName(naming) + "\n";
  Append(text, "SIZE %d %d %d\n", (naming.PointTenths + 5) / 10, Resolution, Resolution);
  Append(text, "FONTBOUNDINGBOX %d %d %d %d\n", box.XMax - box.XMin, box.YMax - box.YMin, box.XMin, box.YMin);
}

void AppendProperties(TextBytes& text, const FontImage& image, const Notice& notice, const Naming& naming,
                      char32_t defaultChar) {
  std::vector<std::string> properties;
  properties.push_back("FAMILY_NAME " + Quoted(naming.Family));
  properties.push_back("WEIGHT_NAME " + Quoted(naming.Weight));
  properties.push_back("SLANT " + Quoted(naming.Slant));
  properties.push_back("SETWIDTH_NAME \"Normal\"");
  properties.push_back("ADD_STYLE_NAME \"\"");
  properties.push_back("PIXEL_SIZE " + std::to_string(naming.PixelSize));
  properties.push_back("POINT_SIZE " + std::to_string(naming.PointTenths));
  properties.push_back("RESOLUTION_X " + std::to_string(Resolution));
  properties.push_back("RESOLUTION_Y " + std::to_string(Resolution));
  properties.push_back("SPACING " + Quoted(naming.Spacing));
  properties.push_back("AVERAGE_WIDTH " + std::to_string(naming.AverageWidth));
  properties.push_back("CHARSET_REGISTRY \"ISO10646\"");
  properties.push_back("CHARSET_ENCODING \"1\"");
  properties.push_back("FONT_ASCENT " + std::to_string(image.Baseline));
  properties.push_back("FONT_DESCENT " + std::to_string(image.CellHeight - image.Baseline));
  if (defaultChar != NoCodePoint) properties.push_back("DEFAULT_CHAR " + std::to_string(defaultChar));
  if (!notice.Copyright.empty()) properties.push_back("COPYRIGHT " + Quoted(notice.Copyright));
  if (!notice.License.empty()) properties.push_back("NOTICE " + Quoted(notice.License));
  Append(text, "STARTPROPERTIES %zu\n", properties.size());
  for (const std::string& property : properties) text += property + "\n";
  text += "ENDPROPERTIES\n";
}

// One glyph from STARTCHAR to ENDCHAR; `packed` has room for a row of the cell.
void AppendGlyph(TextBytes& text, const FontImage& image, const ContainerGlyph& g, int index, char32_t cp,
                 int pixelSize, std::vector<std::uint8_t>& packed) {
  if (cp != NoCodePoint) {
    text += "STARTCHAR ";
    AppendGlyphName(text, cp);
    text += "\nENCODING ";
    AppendNumber(text, cp);
  } else {
    text += "STARTCHAR code";
    AppendHex(text, static_cast<unsigned>(index), 2);
    text += "\nENCODING -1 ";
    AppendNumber(text, index);
  }
  // The scalable width in thousandths of the em.
  text += "\nSWIDTH ";
  AppendNumber(text, std::lround(g.Advance * 1000.0 / pixelSize));
  text += " 0\nDWIDTH ";
  AppendNumber(text, g.Advance);
  text += " 0\n";
  if (g.Ink.Empty()) {
    text += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    return;
  }
  text += "BBX ";
  for (const int value :
       {g.Ink.Width, g.Ink.Height, g.Ink.Left - image.InkShift, image.Baseline - g.Ink.Top - g.Ink.Height}) {
    AppendNumber(text, value);
    text += ' ';
  }
  text.pop_back();
  text += '\n';
  text += "BITMAP\n";
  const InkRows rows = image.GlyphInk(index);
  for (int y = 0; y < g.Ink.Height; ++y) {
    const std::size_t n = PackPixels(rows.Row(y), g.Ink.Width, packed.data());
    char* out = text.Extend(2 * n + 1);
    for (std::size_t b = 0; b < n; ++b) {
      *out++ = HexDigits[packed[b] >> 4];
      *out++ = HexDigits[packed[b] & 15];
    }
    *out = '\n';
  }
  text += "ENDCHAR\n";
}

// X's fonts are of 16-bit codes: bdftopcf reports each character past U+FFFF
// as an encoding too large and leaves it unencoded. Empty when there is none.
std::string BeyondSixteenBitsWarning(const std::vector<char32_t>& points) {
  const auto past = [](char32_t cp) { return cp != NoCodePoint && cp > 0xFFFF; };
  const auto beyond = std::ranges::find_if(points, past);
  if (beyond == points.end()) return {};
  const auto count = std::count_if(beyond, points.end(), past);
  return "the BDF font holds " + std::to_string(count) + " characters past U+FFFF (from " + CodePointText(*beyond) +
         "), which X11's 16-bit fonts cannot encode: bdftopcf reports each and leaves it unencoded";
}

// What --info says of the characters the glyphs are encoded as.
std::string EncodingInfo(const FontImage& image, const FaceDescription& face, const std::vector<char32_t>& points) {
  if (!image.CodePoints.empty())
    return "ISO10646-1, a set of " + std::to_string(image.Codes) + " characters, " + CodePointText(points.front()) +
           " to " + CodePointText(points.back());
  int unmapped = 0, fallback = 0;
  for (int code = 0; code < image.Codes; ++code) {
    if (points[static_cast<std::size_t>(code)] == NoCodePoint)
      ++unmapped;
    else if (points[static_cast<std::size_t>(code)] == FallbackCodePoints + static_cast<char32_t>(code))
      ++fallback;
  }
  std::string encoding =
      "ISO10646-1 from " + face.EncodingName + ", " + std::to_string(fallback) + " codes at U+F700 + code";
  if (unmapped > 0) encoding += ", " + std::to_string(unmapped) + " unencoded";
  return encoding;
}

}  // namespace

ContainerOutcome EncodeBdf(const FontImage& image, const FaceDescription& face) {
  ContainerOutcome outcome;
  std::vector<ContainerGlyph> glyphs;
  if (!ContainerGlyphs(image, glyphs, outcome.Error)) return outcome;
  const Naming naming = NameOf(image, face, glyphs);
  const std::vector<char32_t> points = GlyphCodePoints(image, face.Encoding);
  const FontBox box = BoxOf(image, glyphs);

  // Each glyph's lines, then two hex digits for every byte of its rows.
  std::size_t size = 4096 + static_cast<std::size_t>(image.Codes) * 96;
  for (const ContainerGlyph& g : glyphs)
    size += static_cast<std::size_t>(g.Ink.Height) * (static_cast<std::size_t>(g.Ink.Width + 7) / 8 * 2 + 1);
  TextBytes text(outcome.Bytes);
  text.reserve(size);
  const Notice notice = NoticeOf(face);
  AppendHeader(text, image, face, naming, box, notice);
  AppendProperties(text, image, notice, naming, DefaultCharacter(image, points, glyphs));
  Append(text, "CHARS %d\n", image.Codes);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(image.CellWidth + 7) / 8);
  for (int index = 0; index < image.Codes; ++index)
    AppendGlyph(text, image, glyphs[static_cast<std::size_t>(index)], index, points[static_cast<std::size_t>(index)],
                naming.PixelSize, packed);
  text += "ENDFONT\n";

  if (std::string warning = BeyondSixteenBitsWarning(points); !warning.empty()) outcome.Warnings.push_back(warning);
  outcome.Info = {{"glyphs", std::to_string(image.Codes)},
                  {"bounds", std::to_string(box.XMax - box.XMin) + "x" + std::to_string(box.YMax - box.YMin) + " at " +
                                 std::to_string(box.XMin) + "," + std::to_string(box.YMin) + " from the origin"},
                  {"ascent", std::to_string(image.Baseline) + ", descent " +
                                 std::to_string(image.CellHeight - image.Baseline)},
                  {"encoding", EncodingInfo(image, face, points)},
                  {"font name", XlfdName(naming)}};
  return outcome;
}
