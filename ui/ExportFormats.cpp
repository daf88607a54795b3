#include "ExportFormats.h"

#include "FontFile.h"

#include <array>

namespace {

ExportOutcome HeaderlessFile(const FontImage& image, const CapturedFont&, const ExportChoice&) {
  return {EncodeFontFile(image), {}};
}

const std::array<ExportFormat, 1> Formats{{
    {"Headerless file", ".bin", {}, false, false, &HeaderlessFile},
}};

}  // namespace

std::span<const ExportFormat> ExportFormats() { return Formats; }
