// SPDX-License-Identifier: MIT
#include "VlwCheck.h"

#include "VlwFont.h"
#include "VlwReader.h"

#include <algorithm>
#include <set>

namespace {

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// Whether a field of TFT_eSPI's loader cannot hold a character's glyph.
bool BeyondFields(const FontImage& image, const CharacterGlyph& c) {
  const GlyphMetrics& m = image.Metrics[static_cast<std::size_t>(c.Glyph)];
  const OriginBox box = BoxFromOrigin(image, m.Ink);
  return c.CodePoint > 0xFFFF || box.Width > 255 || box.Height > 255 || m.Advance < 0 || m.Advance > 255 ||
         box.Left < -128 || box.Left > 127;
}

}  // namespace

std::vector<std::uint8_t> WidenedCell(const FontImage& image, int glyph) {
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(image.CellWidth) * static_cast<std::size_t>(image.CellHeight));
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  if (ink.Empty()) return cell;
  const InkRows rows = image.GlyphInk(glyph);
  const int top = TopValue(image.Depth);
  for (int y = 0; y < ink.Height; ++y)
    for (int x = 0; x < ink.Width; ++x)
      cell[static_cast<std::size_t>((ink.Top + y) * image.CellWidth + ink.Left + x)] =
          static_cast<std::uint8_t>(std::min<int>(rows.Row(y)[x], top) * 255 / top);
  return cell;
}

bool CheckVlwRoundTrip(const FontImage& image, const FaceDescription& face, std::string& error, const CodeSet& codes) {
  std::vector<CharacterGlyph> characters;
  if (!CharacterGlyphs(image, face.Encoding, characters, error, codes)) return Fail(error, "vlw: " + error);
  const ContainerOutcome vlw = EncodeVlw(image, face, codes);
  const bool cannotHold = std::any_of(characters.begin(), characters.end(),
                                      [&](const CharacterGlyph& c) { return BeyondFields(image, c); });
  if (!vlw.Ok()) {
    const bool empty = characters.empty() && vlw.Error.find("would hold no character") != std::string::npos;
    const bool fields = cannotHold && vlw.Error.find("does not fit its fields") != std::string::npos;
    if ((empty || fields) && vlw.Bytes.empty()) return true;
    return Fail(error, "vlw refused: " + vlw.Error);
  }
  if (cannotHold) return Fail(error, "vlw took a glyph its fields cannot hold");
  VlwFont font;
  if (!ReadVlwStrictly(vlw.Bytes, font, error)) return Fail(error, "vlw: " + error);
  if (font.Smooth != (image.Depth > 1)) return Fail(error, "vlw: the smooth flag");
  if (font.Records.size() != characters.size()) return Fail(error, "vlw: a glyph count other than the image's");

  int highest = 0, lowest = 0;
  std::set<char32_t> held;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const CharacterGlyph& c = characters[i];
    const VlwRecord& r = font.Records[i];
    held.insert(c.CodePoint);
    const std::string which = CodePointText(c.CodePoint);
    if (r.CodePoint != c.CodePoint) return Fail(error, "vlw: record " + std::to_string(i) + " is not " + which);
    if (VlwGlyphIndex(font, c.CodePoint) != static_cast<int>(i)) return Fail(error, "vlw: TFT_eSPI misses " + which);
    if (r.Advance != image.Metrics[static_cast<std::size_t>(c.Glyph)].Advance)
      return Fail(error, "vlw: the advance of " + which);
    highest = std::max(highest, r.DY);
    lowest = std::max(lowest, r.Height - r.DY);
    // The line's top at the cell's row Baseline - ascent puts the baseline on the cell's.
    VlwCanvas cell(image.CellWidth, image.CellHeight);
    DrawVlwGlyph(font, static_cast<int>(i), image.InkShift, image.Baseline - font.Ascent, cell);
    if (cell.Outside != 0) return Fail(error, "vlw: " + which + " falls outside the cell");
    if (cell.Alpha != WidenedCell(image, c.Glyph)) return Fail(error, "vlw: the pixels of " + which + " differ");
  }
  if (font.Ascent != highest || font.Descent != lowest || font.YAdvance != highest + lowest)
    return Fail(error, "vlw: the line is not the glyphs' highest and lowest ink");
  for (const CharacterGlyph& c : characters) {
    for (const char32_t next : {c.CodePoint - 1, c.CodePoint + 1}) {
      if (held.contains(next) || next > 0xFFFF) continue;
      if (VlwGlyphIndex(font, next) >= 0) return Fail(error, "vlw: TFT_eSPI finds a glyph for " + CodePointText(next));
    }
  }
  return true;
}
