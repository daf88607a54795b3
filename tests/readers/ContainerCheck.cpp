// SPDX-License-Identifier: MIT
#include "ContainerCheck.h"

#include "Bdf.h"
#include "EmbeddedCheck.h"
#include "GfxFont.h"
#include "Psf.h"
#include "StrictReaders.h"
#include "VlwCheck.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Proves that a font image comes back unchanged from the containers: each is encoded, read by its
// strict reader and compared with the image. CheckContainersRoundTrip runs the formats in turn,
// stops at the first failure and puts the format's name before the reason. BDF, PSF and GFX share
// SamePixels, which draws each glyph read into a cell and compares it with the cell that
// DrawImageGlyph makes from the image. Their glyph orders differ, so each passes a function from
// the glyph read to the image's glyph. GFX comes last, because a permitted refusal there ends the
// whole check with success.
std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The image's glyph in its cell, whether the image holds cells or ink boxes.
void DrawImageGlyph(const FontImage& image, int glyph, std::vector<std::uint8_t>& cell) {
  // Clears the whole cell as well as sizing it: the caller reuses the buffer, and an ink box
  // writes only its own part.
  cell.assign(static_cast<std::size_t>(image.CellWidth) * static_cast<std::size_t>(image.CellHeight), 0);
  if (!image.Cropped()) {
    std::copy_n(image.Glyph(glyph), cell.size(), cell.begin());
    return;
  }
  const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
  const InkRows rows = image.GlyphInk(glyph);
  // An empty box copies nothing and leaves the cell blank. Otherwise row y of the ink lands at
  // (Top + y) * CellWidth + Left: with a cell 8 wide, Top 2 and Left 3, row 1 starts at byte 27.
  for (int y = 0; y < ink.Height && !ink.Empty(); ++y)
    std::copy_n(rows.Row(y), ink.Width,
                cell.begin() + static_cast<std::ptrdiff_t>((ink.Top + y) * image.CellWidth + ink.Left));
}

// Read glyph g is the image's glyph index(g), or -1 where the image has none
// (PSF1's padding, the characters of a GFX span outside the set), which must
// be blank and, with advances, not advance.
template <typename Index>
bool SamePixels(const ReadFont& read, const FontImage& image, int originX, int baseline, bool advances, Index index,
                std::string& error) {
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(image.CellWidth) * static_cast<std::size_t>(image.CellHeight));
  std::vector<std::uint8_t> expected;
  for (std::size_t g = 0; g < read.Glyphs.size(); ++g) {
    const ReadGlyph& glyph = read.Glyphs[g];
    const int code = index(g);
    // Padding has no glyph in the image to compare with, so it is tested by itself and skipped
    // before `code` is used as an index.
    if (code < 0) {
      if (std::any_of(glyph.Pixels.begin(), glyph.Pixels.end(), [](std::uint8_t p) { return p != 0; }))
        return Fail(error, "ink in a padding glyph");
      if (advances && glyph.Advance != 0) return Fail(error, "a padding glyph advances");
      continue;
    }
    // Works on a copy, as `read` must keep the position the file gave. originX moves the glyph
    // from the pen's origin to the cell's columns: BDF and GFX pass InkShift, PSF passes 0 because
    // its glyphs are whole cells.
    ReadGlyph placed = glyph;
    placed.Left += originX;
    if (!DrawIntoCell(placed, image.CellWidth, image.CellHeight, baseline, cell.data()))
      return Fail(error, "a glyph falls outside the cell");
    DrawImageGlyph(image, code, expected);
    const std::string which = GlyphName(image, code);
    // Compares ink against no ink only, so any value other than 0 in the image matches any value
    // other than 0 read back.
    for (std::size_t i = 0; i < cell.size(); ++i)
      if ((expected[i] != 0) != (cell[i] != 0)) return Fail(error, "pixels differ at " + which);
    if (advances && glyph.Advance != image.Metrics[static_cast<std::size_t>(code)].Advance)
      return Fail(error, "the advance differs at " + which);
  }
  return true;
}

bool CheckPsf(const FontImage& image, const FaceDescription& face, std::string& error) {
  const bool set = !image.CodePoints.empty();
  const std::vector<char32_t> points = GlyphCodePoints(image, face.Encoding);
  // PSF1's table holds 16-bit values and uses 0xFFFE and 0xFFFF as markers, so characters must lie
  // below them.
  const bool ucs2 = std::all_of(points.begin(), points.end(), [](char32_t cp) { return cp < 0xFFFE; });
  for (const PsfVersion version : {PsfVersion::Psf2, PsfVersion::Psf1}) {
    const ContainerOutcome psf = EncodePsf(image, face, version);
    const bool psf1 = version == PsfVersion::Psf1;
    // Works out from the image alone whether the format can hold it, so that a wrong refusal and a
    // wrong acceptance are both caught. The ucs2 condition binds only a set: with the 256 codes, a
    // glyph whose character PSF1 cannot name is still written, without a name.
    const bool holds = !image.Cropped() && (!psf1 || (image.CellWidth == 8 && image.CellHeight <= 255 &&
                                                      image.Codes <= Psf1MaxGlyphs && (!set || ucs2)));
    if (!psf.Ok()) {
      // A refusal must also leave no bytes behind, even when it is justified.
      if (holds || !psf.Bytes.empty()) return Fail(error, "PSF refused what it holds: " + psf.Error);
      continue;
    }
    if (!holds) return Fail(error, "PSF took what it cannot hold");
    ReadFont read;
    if (!ReadPsfStrictly(Text(psf.Bytes), read, error)) return Fail(error, "PSF: " + error);
    if (read.CellWidth != image.CellWidth || read.CellHeight != image.CellHeight) return Fail(error, "PSF: cell");
    // PSF1 has either 256 or 512 glyphs: 300 points give 512, and the last 212 are padding. PSF2
    // holds exactly the image's glyphs.
    const std::size_t count = !psf1 ? points.size() : points.size() <= 256 ? 256 : 512;
    if (read.Glyphs.size() != count) return Fail(error, "PSF: glyph count");
    for (std::size_t g = 0; g < count; ++g) {
      const char32_t cp = g < points.size() ? points[g] : NoCodePoint;
      const bool named = cp != NoCodePoint && (!psf1 || cp < 0xFFFE);
      // The table must name exactly the one character, or nothing for padding and for glyphs
      // without a character PSF1 can store.
      if (read.Glyphs[g].Characters != (named ? std::vector<char32_t>{cp} : std::vector<char32_t>{}))
        return Fail(error, "PSF: the table's entry of glyph " + std::to_string(g));
    }
    const auto index = [&](std::size_t g) { return g < points.size() ? static_cast<int>(g) : -1; };
    // Advances are not compared, since PSF stores only the size of the cell for the whole font.
    if (!SamePixels(read, image, 0, 0, false, index, error)) return Fail(error, "PSF: " + error);
  }
  return true;
}

}  // namespace

bool CheckContainersRoundTrip(const FontImage& image, const FaceDescription& face, int first, int last,
                              std::string& error) {
  if (!CheckVlwRoundTrip(image, face, error)) return false;
  const bool set = !image.CodePoints.empty();
  ReadFont read;
  const ContainerOutcome bdf = EncodeBdf(image, face);
  if (!bdf.Ok()) return Fail(error, "BDF refused: " + bdf.Error);
  if (!ReadBdfStrictly(Text(bdf.Bytes), read, error)) return Fail(error, "BDF: " + error);
  if (read.Glyphs.size() != static_cast<std::size_t>(image.Codes)) return Fail(error, "BDF: glyph count");
  // The baseline splits the cell: with a height of 16 and a baseline at 12, the ascent must be 12
  // and the descent 4.
  if (read.Ascent != image.Baseline || read.Ascent + read.Descent != image.CellHeight) return Fail(error, "BDF: ascent");
  const std::vector<char32_t> points = GlyphCodePoints(image, face.Encoding);
  for (std::size_t g = 0; g < read.Glyphs.size(); ++g) {
    // BDF marks a glyph that stands for no standard character with ENCODING -1.
    const long encoding = points[g] == NoCodePoint ? -1 : static_cast<long>(points[g]);
    if (read.Glyphs[g].Encoding != encoding) return Fail(error, "BDF: the ENCODING of glyph " + std::to_string(g));
  }
  // BDF keeps the image's glyph order, so the index is the glyph itself.
  const auto same = [](std::size_t g) { return static_cast<int>(g); };
  if (!SamePixels(read, image, image.InkShift, image.Baseline, true, same, error)) return Fail(error, "BDF: " + error);

  if (!CheckPsf(image, face, error)) return false;
  if (!CheckLvglRoundTrip(image, face, error) || !CheckU8g2RoundTrip(image, face, error) ||
      !CheckU8x8RoundTrip(image, face, first, last, error))
    return false;

  const ContainerOutcome gfx = EncodeGfx(image, face, "Fuzz", {first, last});
  if (!gfx.Ok()) {
    // Only a font too large for the fields may be refused.
    if (!gfx.Bytes.empty() || gfx.Error.find("does not fit its fields") == std::string::npos)
      return Fail(error, "GFX refused: " + gfx.Error);
    return true;
  }
  if (!ReadGfxStrictly(Text(gfx.Bytes), read, error)) return Fail(error, "GFX: " + error);
  if (read.First != first || read.Last != last || read.LineAdvance != image.CellHeight) return Fail(error, "GFX: record");
  // Glyph g is the span's g-th code or character.
  const auto index = [&](std::size_t g) {
    const auto value = static_cast<char32_t>(first) + static_cast<char32_t>(g);
    // Without a set, the code is the glyph's index.
    if (!set) return static_cast<int>(value);
    // Needs the code points in ascending order. For a set of 0x41 and 0x43 with `first` 0x41,
    // glyph 2 is 0x43 and gives index 1, while glyph 1 is 0x42: the search stops at 0x43, which
    // differs, and gives -1.
    const auto at = std::lower_bound(image.CodePoints.begin(), image.CodePoints.end(), value);
    return at != image.CodePoints.end() && *at == value ? static_cast<int>(at - image.CodePoints.begin()) : -1;
  };
  // Fail returns false, so the right side only adds the format's name to the reason.
  return SamePixels(read, image, image.InkShift, image.Baseline, true, index, error) || Fail(error, "GFX: " + error);
}
