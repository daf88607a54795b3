// SPDX-License-Identifier: MIT
#include "CSource.h"

#include "CText.h"
#include "Characters.h"
#include "FontFile.h"
#include "Version.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace {

std::string Decimal(std::size_t n) { return std::to_string(n); }

// Words on comment lines of at most 78 columns, the first after `label`, the
// rest under it.
std::string Wrapped(const std::string& label, const std::string& text) {
  constexpr std::size_t Width = 78;
  const std::string indent(label.size(), ' ');
  std::string out, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (!line.empty() && 3 + label.size() + line.size() + 1 + word.size() > Width) {
      out += " * " + (out.empty() ? label : indent) + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + " * " + (out.empty() ? label : indent) + line + "\n";
}

}  // namespace

std::string FormatCSource(const std::string& arrayName, const CSourceHeader& header,
                          std::span<const std::uint8_t> fontFile, std::span<const int> widths) {
  const int w = header.CellWidth;
  const int c = header.CellHeight;
  const std::size_t record = FontRecordSize(w, c);
  // A line ends with each band when the record is band after band (a strip,
  // a page), and at most 16 bytes go on a line.
  const LayoutSpec& spec = LayoutSpecOf(header.Layout);
  const std::size_t group =
      !spec.BandsFirst ? record : spec.PageBytes ? static_cast<std::size_t>(w) : static_cast<std::size_t>(c);

  std::string text;
  // Both programs write the same source, so it names the project, not one of them.
  text += "/* Font data written by Tarnby " + std::string(TarnbyVersion) + ".\n";
  text += " *\n";
  text += " * Face:   " + CommentSafe(header.Face) + "\n";
  text += " * Size:   " + std::to_string(header.PointSize) + " pt, " + std::to_string(header.PixelSize) +
          " px em at 96 dpi\n";
  text += " * Style:  " + header.Style + "\n";
  text += " * Script: " + CommentSafe(header.Script) + "\n";
  text += " * Cell:   W x C = " + std::to_string(w) + " x " + std::to_string(c) + " pixels\n";
  text += " * Line:   baseline at row " + std::to_string(header.Baseline) + " from the top; widest advance " +
          std::to_string(header.WidestAdvance) + " pixels\n";
  text += " * Record: " + Decimal(record) + " bytes ((W/8) x C) for each code 0..255, in code order,\n";
  text += " *         " + Decimal(record * 256) + " bytes in all (32 x W x C)\n";
  text += Wrapped("Layout: ", std::string(spec.Name) + ": " + RecordOrderText(header.Layout) + ".");
  text += " * Bits:   " + BitOrderText(header.Layout) + "; a 1 bit is ink.\n";
  text += " * Offset: the byte for " + OffsetTerms(header.Layout) + " is at\n";
  text += " *         " + OffsetFormula(header.Layout) + ", here " + OffsetFormula(header.Layout, w, c) + ".\n";
  text += " * On AVR the array stays in program memory: read it with pgm_read_byte.\n";
  text += " */\n";
  text += ProgramMemoryPreamble;
  text += "\nconst unsigned char " + arrayName + "[] PROGMEM = {\n";

  for (int code = 0; code < 256; ++code) {
    text += "  /* " + CodeLabel(header.Encoding, code) + " */\n";
    const std::size_t start = static_cast<std::size_t>(code) * record;
    for (std::size_t i = 0; i < record && start + i < fontFile.size(); ++i) {
      const std::size_t k = i % group;
      text += k % 16 == 0 ? "  " : " ";
      AppendHexByte(text, fontFile[start + i]);
      text += ',';
      if (k % 16 == 15 || k + 1 == group || start + i + 1 == fontFile.size()) text += '\n';
    }
  }
  text += "};\n";
  if (!widths.empty()) {
    text += "\n/* The advance of each code in pixels: how far the next glyph starts. */\n";
    text += "const unsigned char " + DeclaredName(WidthsArrayForm, arrayName) + "[256] PROGMEM = {\n";
    for (int code = 0; code < 256; ++code) {
      const int advance = static_cast<std::size_t>(code) < widths.size() ? widths[static_cast<std::size_t>(code)] : 0;
      text += code % 16 == 0 ? "  " : " ";
      text += std::to_string(advance) + ",";
      if (code % 16 == 15) text += '\n';
    }
    text += "};\n";
  }
  return text;
}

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

std::string DefaultArrayName(const ResolvedFace& face, int pointSize, TFontStyles style, std::string_view encodingName,
                             int cellWidth, int cellHeight) {
  std::string words = !face.FullName.empty() ? face.FullName : face.Family + " " + face.StyleName;
  if (face.SyntheticBold) words += " bold";
  if (face.SyntheticOblique) words += " italic";
  words += " " + std::to_string(pointSize) + "pt";
  if (style.Contains(fsUnderline)) words += " underline";
  if (style.Contains(fsStrikeOut)) words += " strikeout";
  if (encodingName != FindCharset(DEFAULT_CHARSET)->Key) words += " " + std::string(encodingName);
  std::string name;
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
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "font_");
  return name + std::to_string(cellWidth) + "x" + std::to_string(cellHeight);
}

int WidestAdvance(const FontImage& image) {
  int widest = 0;
  for (const GlyphMetrics& metrics : image.Metrics) widest = std::max(widest, metrics.Advance);
  return widest;
}

std::string CaptureCSource(const FontImage& image, const ResolvedFace& face, const CSourceChoice& choice) {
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
                             WidestAdvance(image)};
  std::vector<int> widths;
  if (choice.Widths)
    for (const GlyphMetrics& metrics : image.Metrics) widths.push_back(metrics.Advance);
  const std::string name =
      choice.ArrayName.empty()
          ? DefaultArrayName(face, choice.PointSize, choice.Style, choice.EncodingName, image.CellWidth, image.CellHeight)
          : choice.ArrayName;
  return FormatCSource(name, header, EncodeFontFile(image, choice.Layout), widths);
}
