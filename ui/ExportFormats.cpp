// SPDX-License-Identifier: MIT
#include "ExportFormats.h"

#include "Bdf.h"
#include "CodePage.h"
#include "CSource.h"
#include "FontContainer.h"
#include "FontFile.h"
#include "GfxFont.h"
#include "Layout.h"
#include "Psf.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// An index outside Layouts() gives the nearest end, so -1 selects the first layout and an index
// past the last selects the last. Layouts() must hold at least one entry, or the upper bound would
// fall to -1, below the lower one.
FontLayout LayoutOf(const ExportChoice& choice) {
  const auto layouts = Layouts();
  return layouts[static_cast<std::size_t>(std::clamp<int>(choice.Layout, 0, static_cast<int>(layouts.size()) - 1))].Id;
}

// The layout is all this reads from the choice; the image is encoded at the cell size it comes
// with. The empty Error marks the bytes as the file.
ExportOutcome HeaderlessFile(const FontImage& image, const CapturedFont&, const ExportChoice& choice) {
  return {EncodeFontFile(image, LayoutOf(choice)), {}};
}

// The script as the command line names it, which the outputs repeat.
std::string ScriptKey(const CapturedFont& font) {
  const CharsetInfo* script = FindCharset(font.Font.Charset);
  // A charset that FindCharset does not know still gets a key, so the outputs have a script to
  // name.
  return script != nullptr ? script->Key : "western";
}

ExportOutcome CArray(const FontImage& image, const CapturedFont& font, const ExportChoice& choice) {
  const std::string source =
      CaptureCSource(image, font.Face,
                     {font.Font.Size(), font.Font.Style, CodePage(font.Font.Charset), ScriptKey(font), LayoutOf(choice),
                      choice.WidthTable, {}});
  // The text goes out character by character, with no terminating zero in the file.
  return {{source.begin(), source.end()}, {}};
}

// All four containers describe the font through this one function, so size, code page and script
// agree between them.
FaceDescription Described(const CapturedFont& font) {
  return DescribeFace(font.Face, font.Font.Size(), CodePage(font.Font.Charset), ScriptKey(font));
}

// The container encoders can refuse an image; their reason travels on unchanged in Error.
ExportOutcome Contained(ContainerOutcome made) { return {std::move(made.Bytes), std::move(made.Error)}; }

ExportOutcome BdfFont(const FontImage& image, const CapturedFont& font, const ExportChoice&) {
  return Contained(EncodeBdf(image, Described(font)));
}

ExportOutcome Psf2Font(const FontImage& image, const CapturedFont& font, const ExportChoice&) {
  return Contained(EncodePsf(image, Described(font), PsfVersion::Psf2));
}

ExportOutcome Psf1Font(const FontImage& image, const CapturedFont& font, const ExportChoice&) {
  return Contained(EncodePsf(image, Described(font), PsfVersion::Psf1));
}

ExportOutcome GfxHeader(const FontImage& image, const CapturedFont& font, const ExportChoice&) {
  // ExportChoice carries no array name, so one is made from the face and the cell size.
  return Contained(EncodeGfx(image, Described(font), DefaultArrayName(font.Face, image.CellWidth, image.CellHeight),
                             GfxRange{}));
}

// The containers keep their own order of bytes, so they take no layout.
const std::array<ExportFormat, 6> Formats{{
    {"Headerless file", ".bin", true, true, false, &HeaderlessFile},
    {"C array", ".c", true, true, true, &CArray},
    {"BDF", ".bdf", false, true, false, &BdfFont},
    {"PSF2", ".psf", false, true, false, &Psf2Font},
    {"PSF1", ".psf", false, true, false, &Psf1Font},
    {"Adafruit GFX header", ".h", false, true, false, &GfxHeader},
}};

}  // namespace

// The span views a constant array of static lifetime, so callers may keep it and the pointers in
// it.
std::span<const ExportFormat> ExportFormats() { return Formats; }
