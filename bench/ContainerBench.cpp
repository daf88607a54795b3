// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "FontImage.h"
#include "FormatInput.h"
#include "OutputFormats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

namespace {

// The captures each format is written from: DejaVu Sans at BM_Capture's
// sizes, to set beside it, and a console font that PSF1 holds too.
struct Source {
  const char* Face;
  int Points;
  CellRule Rule;
};
constexpr Source Sources[] = {{"DejaVu Sans", 8, CellRule::AtLeastEm},
                              {"DejaVu Sans", 12, CellRule::AtLeastEm},
                              {"DejaVu Sans", 24, CellRule::AtLeastEm},
                              {"DejaVu Sans", 36, CellRule::AtLeastEm},
                              {"Terminus", 12, CellRule::Tight}};

// Writing a format costs a fraction of drawing what it holds (capture_us, the
// capture it is written from). A format that cannot hold a capture says so in
// place of a time.
void BM_WriteFormat(benchmark::State& state) {
  const FormatSpec& format = OutputFormats()[static_cast<std::size_t>(state.range(0))];
  const Source& source = Sources[static_cast<std::size_t>(state.range(1))];
  TFont font;
  font.Name = source.Face;
  font.SetSize(source.Points);
  // Drawn at the depth the format is written in unless another is chosen,
  // and the quickest of a few such captures kept beside the writing's time.
  CaptureRequest request;
  request.Rule = source.Rule;
  request.Depth = format.LowestDepth;
  FontImage image;
  CaptureOutcome outcome;
  double captureSeconds = 0;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    outcome = CaptureImage(font, request, image);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    captureSeconds = run == 0 ? seconds : std::min(captureSeconds, seconds);
    if (outcome.Status != CaptureStatus::Captured) {
      state.SkipWithError("capture failed");
      return;
    }
  }
  state.counters["capture_us"] = captureSeconds * 1e6;
  const FormatInput input{.Image = image, .Face = outcome.Face, .PointSize = source.Points, .EncodingName = "western"};
  const std::string label = std::string(format.Name) + " " + source.Face + " " + std::to_string(source.Points) +
                            " pt " + std::to_string(image.CellWidth) + "x" + std::to_string(image.CellHeight) +
                            (image.Depth == 1 ? "" : " " + std::to_string(image.Depth) + " bpp");
  state.SetLabel(label);
  for (auto _ : state) {
    const ContainerOutcome made = format.Encode(input);
    if (!made.Ok()) {
      state.SkipWithError(("cannot hold " + label + ": " + made.Error).c_str());
      break;
    }
    benchmark::DoNotOptimize(made.Bytes.data());
  }
}

void FormatArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"format", "source"});
  for (std::size_t format = 0; format < OutputFormats().size(); ++format) {
    for (std::size_t source = 0; source < std::size(Sources); ++source)
      bench->Args({static_cast<long>(format), static_cast<long>(source)});
  }
}

BENCHMARK(BM_WriteFormat)->Apply(FormatArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
