#include "ExportFormats.h"

#include "Bdf.h"
#include "CodePage.h"
#include "CSource.h"
#include "FontContainer.h"
#include "FontFile.h"
#include "GfxFont.h"
#include "Glyphs.h"
#include "Layout.h"
#include "Psf.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>

namespace {

FontLayout LayoutOf(const ExportChoice& choice) {
  const auto layouts = Layouts();
  return layouts[static_cast<std::size_t>(std::clamp<int>(choice.Layout, 0, static_cast<int>(layouts.size()) - 1))].Id;
}

ExportOutcome HeaderlessFile(const FontImage& image, const CapturedFont&, const ExportChoice& choice) {
  return {EncodeFontFile(image, LayoutOf(choice)), {}};
}

// The script as the command line names it, which the outputs repeat.
std::string ScriptKey(const CapturedFont& font) {
  const CharsetInfo* script = FindCharset(font.Font.Charset);
  return script != nullptr ? script->Key : "western";
}

ExportOutcome CArray(const FontImage& image, const CapturedFont& font, const ExportChoice& choice) {
  const std::string source =
      CaptureCSource(image, font.Face,
                     {font.Font.Size(), font.Font.Style, CodePage(font.Font.Charset), ScriptKey(font), LayoutOf(choice),
                      choice.WidthTable, {}});
  return {{source.begin(), source.end()}, {}};
}

FaceDescription Described(const CapturedFont& font) {
  return DescribeFace(font.Face, font.Font.Size(), CodePage(font.Font.Charset), ScriptKey(font));
}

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

// Holds the live table's entries and metrics while a second capture uses the
// table. They are moved, not copied, so putting them back cannot fail.
class TableSetAside {
public:
  TableSetAside() {
    std::copy(std::begin(Glyphs), std::end(Glyphs), std::begin(entries_));
    std::fill(std::begin(Glyphs), std::end(Glyphs), TGlyphEntry{});
    metrics_ = GlyphsMetrics;
    GlyphsMetrics = {};
  }
  ~TableSetAside() {
    ClearGlyphs();
    std::copy(std::begin(entries_), std::end(entries_), std::begin(Glyphs));
    GlyphsMetrics = metrics_;
  }
  TableSetAside(const TableSetAside&) = delete;
  TableSetAside& operator=(const TableSetAside&) = delete;

private:
  TGlyphEntry entries_[GlyphCount];
  TGlyphTableMetrics metrics_;
};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return Formats; }

CaptureOutcome CaptureTightCell(const TFont& font, FontImage& image) {
  const TableSetAside aside;
  const CaptureOutcome outcome = CaptureGlyphs(font, CellRule::Tight);
  if (outcome.Status == CaptureStatus::Captured) image = SnapshotGlyphs();
  return outcome;
}
