// SPDX-License-Identifier: MIT
#include "FaceSize.h"

#include "FreeType.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

// Height 0 asks for the default size, which is 12 points here.
constexpr int DefaultEmPixels = 16;
// FreeType's largest size.
constexpr int MaxEmPixels = 0xFFFF;

// The nearest value wins; on a tie the smaller em, so each size is reached.
template <typename Distance>
int Nearest(int count, Distance distance) {
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (distance(i) < distance(best)) best = i;
  return best;
}

// A positive Height is the cell: the em whose ascent + descent comes nearest.
int EmForCell(FT_Face face, int cell) {
  const FaceLineMetrics unit = ScalableLineMetrics(face, 1000);
  if (unit.Ascent + unit.Descent <= 0) return cell;
  // Line metrics of a damaged face can claim a line a tiny fraction of the em
  // high, which would ask for an em of thousands of pixels; no real face's line
  // is under a quarter of its em, so the em never exceeds four cells.
  constexpr int FewestPerThousand = 250;
  const int perThousand = std::max(unit.Ascent + unit.Descent, FewestPerThousand);
  const int guess = std::max(1, MulDiv(cell, 1000, perThousand));
  const int first = std::max(1, guess - 2);
  const int pick = Nearest(5, [&](int i) {
    const FaceLineMetrics m = ScalableLineMetrics(face, first + i);
    return std::abs(m.Ascent + m.Descent - cell);
  });
  return first + pick;
}

int StrikeEm(FT_Face face, int strike) { return RoundPixels(face->available_sizes[strike].y_ppem); }

int StrikeFor(FT_Face face, const TFont& font) {
  // Strikes are in FreeType's order, which for sfnt faces is ascending.
  std::vector<int> order(static_cast<std::size_t>(face->num_fixed_sizes));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return face->available_sizes[a].y_ppem < face->available_sizes[b].y_ppem;
  });
  const int em = RequestedEm(font);
  const int pick = Nearest(face->num_fixed_sizes, [&](int i) {
    const int strike = order[static_cast<std::size_t>(i)];
    if (font.Height > 0) {
      const FaceLineMetrics m = StrikeLineMetrics(face, strike);
      return std::abs(m.Ascent + m.Descent - font.Height);
    }
    return std::abs(StrikeEm(face, strike) - em);
  });
  return order[static_cast<std::size_t>(pick)];
}

}  // namespace

int RequestedEm(const TFont& font) {
  if (font.Height == 0) return DefaultEmPixels;
  const long long magnitude = font.Height < 0 ? -static_cast<long long>(font.Height) : font.Height;
  return static_cast<int>(std::min<long long>(magnitude, MaxEmPixels));
}

bool ChooseFaceSize(FT_Face face, const TFont& font, ResolvedFace& resolved) {
  resolved.StrikePixelSizes.clear();
  if (FT_IS_SCALABLE(face)) {
    resolved.StrikeIndex = -1;
    resolved.PixelSize = font.Height > 0 ? EmForCell(face, font.Height) : RequestedEm(font);
    return true;
  }
  if (face->num_fixed_sizes <= 0) return false;
  resolved.StrikeIndex = StrikeFor(face, font);
  resolved.PixelSize = StrikeEm(face, resolved.StrikeIndex);
  for (int strike = 0; strike < face->num_fixed_sizes; ++strike)
    resolved.StrikePixelSizes.push_back(StrikeEm(face, strike));
  std::sort(resolved.StrikePixelSizes.begin(), resolved.StrikePixelSizes.end());
  resolved.StrikePixelSizes.erase(std::unique(resolved.StrikePixelSizes.begin(), resolved.StrikePixelSizes.end()),
                                  resolved.StrikePixelSizes.end());
  return true;
}
