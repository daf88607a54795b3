// SPDX-License-Identifier: MIT
#include "Glyphs.h"

#include "AllocationSeam.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Tests the small parts under the glyph table: rounding up to eight, clearing the table, the
// replaceable allocator and the search for a glyph's ink box. The table and the allocator are
// shared by the whole process, so the clearing tests start from an emptied table. An
// AllocationSeam stands in for the allocator while it is in scope and records what is released.
// The rounding and ink box tests touch no shared state and simply run through lists of cases.
struct RoundUp8Case {
  int In;
  int Out;
};

void PrintTo(const RoundUp8Case& c, std::ostream* out) { *out << c.In << " -> " << c.Out; }

class RoundUp8Test : public testing::TestWithParam<RoundUp8Case> {};

TEST_P(RoundUp8Test, RaisesToMultipleOfEight) { EXPECT_EQ(RoundUp8(GetParam().In), GetParam().Out); }

INSTANTIATE_TEST_SUITE_P(Counts, RoundUp8Test,
                         testing::Values(RoundUp8Case{0, 0}, RoundUp8Case{1, 8}, RoundUp8Case{7, 8},
                                         RoundUp8Case{8, 8}, RoundUp8Case{9, 16}, RoundUp8Case{13, 16},
                                         RoundUp8Case{16, 16}, RoundUp8Case{17, 24}, RoundUp8Case{72, 72},
                                         RoundUp8Case{73, 80}),
                         [](const testing::TestParamInfo<RoundUp8Case>& info) {
                           // Test names may not hold spaces or arrows, so 9 and 16 give "9To16"
                           // here while PrintTo shows "9 -> 16".
                           return std::to_string(info.param.In) + "To" + std::to_string(info.param.Out);
                         });

void ExpectTableEmpty() {
  for (int code = 0; code < GlyphCount; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Glyphs[code].Width, 0);
    EXPECT_EQ(Glyphs[code].Height, 0);
    EXPECT_EQ(Glyphs[code].Data, nullptr);
  }
}

TEST(ClearGlyphs, OnEmptyTableReleasesNothing) {
  ClearGlyphs();  // the empty table, with nothing to release under the seam
  // Installed only after the first clear, so blocks left by earlier tests are not counted in
  // Released.
  AllocationSeam seam;
  ClearGlyphs();
  EXPECT_TRUE(seam.Released().empty());
  ExpectTableEmpty();
}

TEST(ClearGlyphs, ReleasesEveryBlockInAscendingOrder) {
  ClearGlyphs();  // so only the blocks stored here are released
  AllocationSeam seam;
  std::vector<void*> stored;
  // Gaps and odd sizes included: ClearGlyphs must not rely on a full table.
  for (int code = 0; code < GlyphCount; code += 3) {
    auto* block = static_cast<std::uint8_t*>(AllocateGlyphMemory(8 * 16));
    ASSERT_NE(block, nullptr);
    Glyphs[code] = TGlyphEntry{8, 16, block};
    // Codes are filled in ascending order, so comparing this list with Released checks the order
    // as well as the set of blocks.
    stored.push_back(block);
  }
  // Code 1 is no multiple of 3, so the loop above gave it no block.
  Glyphs[1].Width = 8;  // a size without a block is still reset
  ClearGlyphs();
  EXPECT_EQ(seam.Released(), stored);
  EXPECT_EQ(seam.Live(), 0);
  ExpectTableEmpty();
}

TEST(GlyphAllocator, NullRestoresTheGeneralAllocator) {
  {
    // With a limit of 0 the very first allocation fails. The inner scope ends the seam before the
    // next allocation, which must succeed again.
    AllocationSeam seam(0);
    EXPECT_EQ(AllocateGlyphMemory(16), nullptr);
  }
  void* block = AllocateGlyphMemory(16);
  EXPECT_NE(block, nullptr);
  ReleaseGlyphMemory(block);
}

// Cells of 17 x 4, so a row is not a whole number of words; '#' is ink.
struct InkBoxCase {
  const char* Name;
  std::vector<std::string> Rows;
  // Left, top, width, height. In GapBetweenRows ink spans columns 2 to 13 and rows 1 to 3, so the
  // box is 2, 1, 13 - 2 + 1 = 12 and 3.
  InkBox Expected;
};
void PrintTo(const InkBoxCase& c, std::ostream* out) { *out << c.Name; }

class InkBoxOfCell : public testing::TestWithParam<InkBoxCase> {};

TEST_P(InkBoxOfCell, IsTheSmallestBoxAroundEveryInkPixel) {
  const InkBoxCase& c = GetParam();
  constexpr int Width = 17;
  // One byte a pixel, row after row without padding. Each row string needs at least 17 characters,
  // since it is indexed up to column 16.
  std::vector<std::uint8_t> pixels;
  for (const std::string& row : c.Rows)
    for (int x = 0; x < Width; ++x) pixels.push_back(row[static_cast<std::size_t>(x)] == '#' ? 1 : 0);
  EXPECT_EQ(InkBoxOf(pixels.data(), Width, static_cast<int>(c.Rows.size())), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, InkBoxOfCell,
    testing::Values(
        InkBoxCase{"Blank", {".................", ".................", ".................", "................."}, {}},
        InkBoxCase{"OnePixel",
                   {".................", ".....#...........", ".................", "................."},
                   {5, 1, 1, 1}},
        InkBoxCase{"FirstAndLastColumn",
                   {"#................", ".................", ".................", "................#"},
                   {0, 0, 17, 4}},
        InkBoxCase{"GapBetweenRows",
                   {".................", "..#..............", ".................", "..........#..#..."},
                   {2, 1, 12, 3}},
        InkBoxCase{"WidestRowInTheMiddle",
                   {"........#........", ".#.............#.", "........#........", "................."},
                   {1, 0, 15, 3}}),
    [](const testing::TestParamInfo<InkBoxCase>& info) { return std::string(info.param.Name); });

}  // namespace
