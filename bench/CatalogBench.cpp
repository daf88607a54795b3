#include "FontCatalog.h"

#include <benchmark/benchmark.h>

namespace {

// What the font dialog pays each time it opens: listing the installed families.
void BM_ListFamilies(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<FontFamilyInfo> families = FontCatalog::Families();
    if (families.empty()) {
      state.SkipWithError("no families listed");
      break;
    }
    benchmark::DoNotOptimize(families.data());
  }
}

BENCHMARK(BM_ListFamilies)->Unit(benchmark::kMicrosecond);

}  // namespace
