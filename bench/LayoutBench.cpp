// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "FontImage.h"
#include "Glyphs.h"
#include "Layout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A captured table written in one layout, against BM_Capture of the same
// size: writing it must cost a small part of capturing it.
void BM_EncodeLayout(benchmark::State& state) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(static_cast<int>(state.range(0)));
  const LayoutSpec& layout = Layouts()[static_cast<std::size_t>(state.range(1))];
  if (CaptureGlyphs(font).Status != CaptureStatus::Captured) {
    state.SkipWithError("capture failed");
    return;
  }
  const FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  state.SetLabel(std::string(layout.Name) + " " + std::to_string(image.CellWidth) + "x" +
                 std::to_string(image.CellHeight));
  for (auto _ : state) {
    const auto bytes = EncodeLayout(image, layout.Id);
    benchmark::DoNotOptimize(bytes.data());
  }
}

void LayoutArgs(benchmark::internal::Benchmark* bench) {
  for (const int points : {8, 12, 24, 36}) {
    for (std::size_t layout = 0; layout < Layouts().size(); ++layout) bench->Args({points, static_cast<long>(layout)});
  }
}

BENCHMARK(BM_EncodeLayout)->Apply(LayoutArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
