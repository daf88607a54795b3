#include "ExportFormats.h"

#include "CodePage.h"
#include "CSource.h"
#include "FontFile.h"
#include "Glyphs.h"
#include "Layout.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

FontLayout LayoutOf(const ExportChoice& choice) {
  const auto layouts = Layouts();
  return layouts[static_cast<std::size_t>(std::clamp<int>(choice.Layout, 0, static_cast<int>(layouts.size()) - 1))].Id;
}

ExportOutcome HeaderlessFile(const FontImage& image, const CapturedFont&, const ExportChoice& choice) {
  return {EncodeFontFile(image, LayoutOf(choice)), {}};
}

ExportOutcome CArray(const FontImage& image, const CapturedFont& font, const ExportChoice& choice) {
  const CharsetInfo* script = FindCharset(font.Font.Charset);
  const std::string source = CaptureCSource(
      image, font.Face,
      {font.Font.Size(), font.Font.Style, font.Font.Charset, script != nullptr ? script->Key : "western",
       LayoutOf(choice), choice.WidthTable, {}});
  return {{source.begin(), source.end()}, {}};
}

const std::array<ExportFormat, 2> Formats{{
    {"Headerless file", ".bin", true, true, false, &HeaderlessFile},
    {"C array", ".c", true, true, true, &CArray},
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
