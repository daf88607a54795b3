// SPDX-License-Identifier: MIT
#include "Bdf.h"
#include "Capture.h"
#include "FontImage.h"
#include "GfxFont.h"
#include "Psf.h"

#include <benchmark/benchmark.h>

namespace {

// Each container written from a capture of DejaVu Sans at the given size, to
// set beside BM_Capture of the same size: writing costs a fraction of drawing.
struct Captured {
  FontImage Image;
  FaceDescription Face;
  bool Ok = false;
};

Captured CaptureDejaVuSans(int points) {
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(points);
  const CaptureOutcome outcome = CaptureGlyphs(font);
  Captured captured;
  captured.Ok = outcome.Status == CaptureStatus::Captured;
  captured.Image = SnapshotGlyphs();
  captured.Face = DescribeFace(outcome.Face, points, CodePage(), "western");
  ClearGlyphs();
  return captured;
}

enum Format { Bdf, Psf2, Gfx };

void BM_WriteContainer(benchmark::State& state) {
  const Captured captured = CaptureDejaVuSans(static_cast<int>(state.range(1)));
  if (!captured.Ok) {
    state.SkipWithError("capture failed");
    return;
  }
  for (auto _ : state) {
    ContainerOutcome made;
    switch (state.range(0)) {
      case Bdf: made = EncodeBdf(captured.Image, captured.Face); break;
      case Psf2: made = EncodePsf(captured.Image, captured.Face, PsfVersion::Psf2); break;
      default: made = EncodeGfx(captured.Image, captured.Face, "Font", {0, 255}); break;
    }
    if (!made.Ok()) {
      state.SkipWithError(made.Error.c_str());
      break;
    }
    benchmark::DoNotOptimize(made.Bytes.data());
  }
}

BENCHMARK(BM_WriteContainer)
    ->ArgNames({"format", "pt"})
    ->ArgsProduct({{Bdf, Psf2, Gfx}, {8, 12, 24, 36}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
