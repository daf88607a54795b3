// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "CodePage.h"
#include "FontImage.h"
#include "FormatInput.h"
#include "Glyphs.h"
#include "OutputFormats.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each output format written from a capture of DejaVu Sans at the given size,
// to set beside BM_Capture of the same size: writing costs a fraction of drawing.
void BM_WriteFormat(benchmark::State& state) {
  const FormatSpec& format = OutputFormats()[static_cast<std::size_t>(state.range(0))];
  const int points = static_cast<int>(state.range(1));
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(points);
  const CaptureOutcome outcome = CaptureGlyphs(font);
  if (outcome.Status != CaptureStatus::Captured) {
    state.SkipWithError("capture failed");
    return;
  }
  const FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  const FormatInput input{.Image = image, .Face = outcome.Face, .PointSize = points, .EncodingName = "western"};
  state.SetLabel(std::string(format.Name) + " " + std::to_string(image.CellWidth) + "x" +
                 std::to_string(image.CellHeight));
  for (auto _ : state) {
    const ContainerOutcome made = format.Encode(input);
    if (!made.Ok()) {
      state.SkipWithError(made.Error.c_str());
      break;
    }
    benchmark::DoNotOptimize(made.Bytes.data());
  }
}

void FormatArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"format", "pt"});
  for (std::size_t format = 0; format < OutputFormats().size(); ++format) {
    for (const int points : {8, 12, 24, 36}) bench->Args({static_cast<long>(format), points});
  }
}

BENCHMARK(BM_WriteFormat)->Apply(FormatArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
