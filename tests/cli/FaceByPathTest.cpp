// SPDX-License-Identifier: MIT
#include "Subprocess.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A face named by its file and the same face named by its family give the
// same dump, byte for byte, and the same account of what was drawn; each run
// is its own process, so neither way of naming sees the other.

namespace {

const std::string Dump = TARNBY_DUMP_PROGRAM;

struct SameFaceCase {
  const char* Name;
  const char* File;
  const char* Family;
  std::vector<std::string> Options;  // size and style, given to both runs
  const char* Style;                 // the --info style line that shows which case this is
};
void PrintTo(const SameFaceCase& c, std::ostream* out) { *out << c.Name; }

class SameFaceByPathAndByName : public testing::TestWithParam<SameFaceCase> {
protected:
  static ProgramRun Run(const std::string& font, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"-f", font};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(Dump, args);
  }
};

TEST_P(SameFaceByPathAndByName, GivesTheSameBytesAndTheSameFace) {
  const SameFaceCase& c = GetParam();
  const std::vector<std::vector<std::string>> outputs = {{"-o", "-"}, {"--format", "c", "-o", "-"}, {"--info"}};
  for (const std::vector<std::string>& output : outputs) {
    std::vector<std::string> options = c.Options;
    options.insert(options.end(), output.begin(), output.end());
    const ProgramRun byPath = Run(c.File, options);
    const ProgramRun byName = Run(c.Family, options);
    ASSERT_EQ(byPath.Status, 0) << byPath.Err;
    ASSERT_EQ(byName.Status, 0) << byName.Err;
    EXPECT_TRUE(byPath.Out == byName.Out) << output.front() << "\nby path:\n"
                                          << byPath.Out.substr(0, 400) << "\nby name:\n" << byName.Out.substr(0, 400);
    if (output.front() == "--info") {
      EXPECT_NE(byPath.Out.find(std::string("style:      ") + c.Style + "\n"), std::string::npos) << byPath.Out;
      EXPECT_NE(byPath.Out.find(std::string("face file:  ") + c.File + "\n"), std::string::npos) << byPath.Out;
    } else {
      EXPECT_GE(byPath.Out.size(), 256u * 8u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    TestFonts, SameFaceByPathAndByName,
    testing::Values(
        SameFaceCase{"DejaVuSans", DejaVuSansFile, "DejaVu Sans", {"-s", "24"}, "regular"},
        SameFaceCase{"LiberationMono", LiberationMonoFile,
                     "Liberation Mono", {"-s", "10"}, "regular"},
        SameFaceCase{"OwnBoldFace", DejaVuSansBoldFile, "DejaVu Sans", {"-s", "12", "--bold"}, "bold"},
        SameFaceCase{"OwnItalicFace", DejaVuSerifItalicFile, "DejaVu Serif", {"-s", "14", "--italic"},
                     "italic"},
        SameFaceCase{"SecondFamilyName", DejaVuSansExtraLightFile, "DejaVu Sans Light", {"-s", "16"},
                     "regular"},
        // DejaVu Sans Light has one face, so bold and italic are made up from it.
        SameFaceCase{"SyntheticBold", DejaVuSansExtraLightFile, "DejaVu Sans Light",
                     {"-s", "16", "--bold"}, "bold, synthetic bold"},
        SameFaceCase{"SyntheticBoldOblique", DejaVuSansExtraLightFile, "DejaVu Sans Light",
                     {"-s", "16", "--bold", "--italic"}, "bold italic, synthetic bold, synthetic oblique"},
        SameFaceCase{"SyntheticOblique", DejaVuSansExtraLightFile, "DejaVu Sans Light",
                     {"-s", "20", "--italic"}, "italic, synthetic oblique"},
        // 12 pt is Terminus' strike of 16 pixels.
        SameFaceCase{"TerminusStrike", TerminusFile, "Terminus",
                     {"-s", "12"}, "regular"},
        SameFaceCase{"TerminusBoldStrike", TerminusBoldFile, "Terminus",
                     {"-s", "9", "--bold"}, "bold"}),
    [](const testing::TestParamInfo<SameFaceCase>& info) { return std::string(info.param.Name); });

}  // namespace
