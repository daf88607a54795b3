// SPDX-License-Identifier: MIT
#include "ContainerCheck.h"

#include "Bdf.h"
#include "GfxFont.h"
#include "Psf.h"
#include "StrictReaders.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

std::string_view Text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool Fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

bool SamePixels(const ReadFont& read, const FontImage& image, int baseline, int first, bool advances,
                std::string& error) {
  std::vector<std::uint8_t> cell(image.GlyphBytes());
  for (std::size_t g = 0; g < read.Glyphs.size(); ++g) {
    const int code = first + static_cast<int>(g);
    if (code >= image.Codes) {  // PSF1's padding: blank
      if (std::any_of(read.Glyphs[g].Pixels.begin(), read.Glyphs[g].Pixels.end(), [](std::uint8_t p) { return p != 0; }))
        return Fail(error, "ink in a padding glyph");
      continue;
    }
    if (!DrawIntoCell(read.Glyphs[g], image.CellWidth, image.CellHeight, baseline, cell.data()))
      return Fail(error, "a glyph falls outside the cell");
    for (std::size_t i = 0; i < cell.size(); ++i)
      if ((image.Glyph(code)[i] != 0) != (cell[i] != 0)) return Fail(error, "pixels differ at code " + std::to_string(code));
    if (advances && read.Glyphs[g].Advance != image.Metrics[static_cast<std::size_t>(code)].Advance)
      return Fail(error, "the advance differs at code " + std::to_string(code));
  }
  return true;
}

}  // namespace

bool CheckContainersRoundTrip(const FontImage& image, const FaceDescription& face, int first, int last,
                              std::string& error) {
  ReadFont read;
  const ContainerOutcome bdf = EncodeBdf(image, face);
  if (!bdf.Ok()) return Fail(error, "BDF refused: " + bdf.Error);
  if (!ReadBdfStrictly(Text(bdf.Bytes), read, error)) return Fail(error, "BDF: " + error);
  if (read.Glyphs.size() != static_cast<std::size_t>(image.Codes)) return Fail(error, "BDF: glyph count");
  if (read.Ascent != image.Baseline || read.Ascent + read.Descent != image.CellHeight) return Fail(error, "BDF: ascent");
  if (!SamePixels(read, image, image.Baseline, 0, true, error)) return Fail(error, "BDF: " + error);

  for (const PsfVersion version : {PsfVersion::Psf2, PsfVersion::Psf1}) {
    const ContainerOutcome psf = EncodePsf(image, face, version);
    const bool holds = version == PsfVersion::Psf2 || (image.CellWidth == 8 && image.CellHeight <= 255);
    if (!psf.Ok()) {
      if (holds || !psf.Bytes.empty()) return Fail(error, "PSF refused what it holds: " + psf.Error);
      continue;
    }
    if (!holds) return Fail(error, "PSF1 took a cell it cannot hold");
    if (!ReadPsfStrictly(Text(psf.Bytes), read, error)) return Fail(error, "PSF: " + error);
    if (read.CellWidth != image.CellWidth || read.CellHeight != image.CellHeight) return Fail(error, "PSF: cell");
    if (!SamePixels(read, image, 0, 0, false, error)) return Fail(error, "PSF: " + error);
  }

  const ContainerOutcome gfx = EncodeGfx(image, face, "Fuzz", {first, last});
  if (!gfx.Ok()) {
    // Only a font too large for the fields may be refused.
    if (!gfx.Bytes.empty() || gfx.Error.find("does not fit its fields") == std::string::npos)
      return Fail(error, "GFX refused: " + gfx.Error);
    return true;
  }
  if (!ReadGfxStrictly(Text(gfx.Bytes), read, error)) return Fail(error, "GFX: " + error);
  if (read.First != first || read.Last != last || read.LineAdvance != image.CellHeight) return Fail(error, "GFX: record");
  return SamePixels(read, image, image.Baseline, first, true, error) || Fail(error, "GFX: " + error);
}
