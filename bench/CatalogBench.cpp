// SPDX-License-Identifier: MIT
#include "FontCatalog.h"

#include <benchmark/benchmark.h>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

// What the catalogue costs with the tests' fonts (Arg 0) and with a font
// folder of 1000 more faces beside them (Arg 1): links to the same files,
// made when the benchmark starts, which fontconfig reads as faces of their own.

namespace {

namespace fs = std::filesystem;

constexpr int ExtraFaces = 1000;
const char* const FaceFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
                                   "/usr/share/fonts/opentype/terminus"};

// The font folder and its configuration, made once and kept for the run.
struct ManyFaces {
  fs::path Folder;
  FcConfig* Config = nullptr;
  std::string Error;

  ManyFaces() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const char* folder : FaceFolders)
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    if (files.empty()) {
      Error = "no test fonts";
      return;
    }
    Folder = fs::temp_directory_path() / ("tarnby-bench-faces-" + std::to_string(::getpid()));
    fs::create_directories(Folder / "cache", error);
    for (int n = 0; n < ExtraFaces && !error; ++n) {
      const fs::path& file = files[static_cast<std::size_t>(n) % files.size()];
      fs::create_symlink(file, Folder / ("face" + std::to_string(n) + file.extension().string()), error);
    }
    const std::string extra = "<fontconfig><dir>" + Folder.string() + "</dir><cachedir>" +
                              (Folder / "cache").string() + "</cachedir></fontconfig>";
    Config = FcConfigCreate();
    if (error || Config == nullptr || FcConfigParseAndLoad(Config, nullptr, FcTrue) != FcTrue ||
        FcConfigParseAndLoadFromMemory(Config, reinterpret_cast<const FcChar8*>(extra.c_str()), FcTrue) != FcTrue ||
        FcConfigBuildFonts(Config) != FcTrue)
      Error = "cannot set up " + Folder.string();
  }
  ~ManyFaces() {
    std::error_code ignored;
    if (!Folder.empty()) fs::remove_all(Folder, ignored);
  }
};

// Makes the set of installed faces that the benchmark's argument names current.
bool UseFaces(benchmark::State& state) {
  static FcConfig* const tests = [] {
    if (FcInit() != FcTrue) return static_cast<FcConfig*>(nullptr);
    return FcConfigReference(nullptr);  // the tests' configuration, from FONTCONFIG_FILE
  }();
  static ManyFaces many;
  FcConfig* wanted = state.range(0) == 0 ? tests : many.Config;
  if (wanted == nullptr || (state.range(0) != 0 && !many.Error.empty())) {
    state.SkipWithError(many.Error.empty() ? "fontconfig did not start" : many.Error.c_str());
    return false;
  }
  const bool current = FcConfigGetCurrent() == wanted;
  if (!current && (FcConfigReference(wanted) == nullptr || FcConfigSetCurrent(wanted) != FcTrue)) {
    state.SkipWithError("cannot switch the configuration");
    return false;
  }
  FcFontSet* all = FcConfigGetFonts(wanted, FcSetSystem);
  state.counters["faces"] = all != nullptr ? all->nfont : 0;
  return true;
}

// What the font dialog pays each time it opens: listing the installed families.
void BM_ListFamilies(benchmark::State& state) {
  if (!UseFaces(state)) return;
  for (auto _ : state) {
    const std::vector<FontFamilyInfo> families = FontCatalog::Families();
    if (families.empty()) {
      state.SkipWithError("no families listed");
      break;
    }
    benchmark::DoNotOptimize(families.data());
  }
}

// What tarnby-dump pays to learn that a name it was given is a family.
void BM_IsInstalled(benchmark::State& state) {
  if (!UseFaces(state)) return;
  for (auto _ : state) {
    const bool installed = FontCatalog::IsInstalled("DejaVu Sans");
    if (!installed) {
      state.SkipWithError("DejaVu Sans is not installed");
      break;
    }
    benchmark::DoNotOptimize(installed);
  }
}

void BM_ResolveByName(benchmark::State& state) {
  if (!UseFaces(state)) return;
  TFont font;
  font.Name = "DejaVu Sans";
  font.SetSize(24);
  for (auto _ : state) {
    const ResolvedFace face = FontCatalog::Resolve(font);
    benchmark::DoNotOptimize(face.PixelSize);
  }
}

// A face named by its file: read it, then resolve the family it gives. Last,
// as from then on the family resolves to that file.
void BM_OpenByPath(benchmark::State& state) {
  TFont font;
  font.SetSize(24);
  for (auto _ : state) {
    font.Name = FontCatalog::AddFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const ResolvedFace face = FontCatalog::Resolve(font);
    benchmark::DoNotOptimize(face.PixelSize);
  }
}

BENCHMARK(BM_ListFamilies)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsInstalled)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveByName)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenByPath)->Unit(benchmark::kMicrosecond);

}  // namespace
