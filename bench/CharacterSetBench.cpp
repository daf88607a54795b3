// SPDX-License-Identifier: MIT
#include "CharacterSet.h"
#include "CharacterText.h"
#include "FontContainer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// A megabyte of interface strings, mostly Cyrillic and Greek with ASCII
// between, as --chars-from reads it (state.range(0) = 1), or all ASCII.
std::string InterfaceText(bool mixed) {
  const std::string line = mixed ? "Настройки: яркость 80 %, Ώρα 12:30 → ↑ ↓ °C\n" : "Settings: brightness 80 %, time 12:30\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  return text;
}

void BM_TextCharacters(benchmark::State& state) {
  const std::string text = InterfaceText(state.range(0) != 0);
  for (auto _ : state) {
    TextCharacters decoder;
    decoder.Feed({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!decoder.Finish()) state.SkipWithError("not UTF-8");
    benchmark::DoNotOptimize(decoder.Characters().Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.SetLabel(state.range(0) != 0 ? "Cyrillic, Greek, symbols" : "ASCII");
}
BENCHMARK(BM_TextCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A set of 4096 parts, then every character of Unicode: parsed and listed in order.
void BM_ParseCharacterSet(benchmark::State& state) {
  std::string text;
  if (state.range(0) == 0) {
    for (char32_t c = 0x100; c < 0x100 + 2 * 4096; c += 2) {
      if (!text.empty()) text += ',';
      text += CodePointText(c);
    }
  } else {
    text = "U+0000-U+10FFFF";
  }
  for (auto _ : state) {
    const SetParseOutcome outcome = ParseCharacterSet(text);
    benchmark::DoNotOptimize(outcome.Set.Characters().size());
  }
  state.SetLabel(state.range(0) == 0 ? "4096 parts" : "U+0000-U+10FFFF");
}
BENCHMARK(BM_ParseCharacterSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
