// SPDX-License-Identifier: MIT
#include "Capture.h"
#include "FontFile.h"
#include "Layout.h"
#include "Glyphs.h"
#include "PngImage.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "TestFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

// Each layout tarnby-dump writes, read by a program that knows the format on
// its own terms, against the capture made in-process.

namespace {

using Bytes = std::vector<std::uint8_t>;

// Args and the pair of Font and Rule describe one font twice: Args for the program run as a
// subprocess, the other two for the capture in-process. They must agree, or the comparisons below
// fail for a reason that has nothing to do with a layout.
struct Choice {
  const char* Name;
  std::vector<std::string> Args;
  TFont Font;
  CellRule Rule;
};

// GoogleTest finds PrintTo through the type of its argument. Without it, a failure would show the
// parameter as raw bytes.
void PrintTo(const Choice& c, std::ostream* os) { *os << c.Name; }

// The order counts: the CSourceLayout tests take entries 1 and 2 by index, and one of them reads
// entry 1 back with a fixed 8x16 cell. Add new choices at the end.
const std::vector<Choice>& Choices() {
  static const std::vector<Choice> choices = {
      {"DejaVuSans10", {"-f", "DejaVu Sans", "-s", "10"}, MakeFontInPoints("DejaVu Sans", 10), CellRule::AtLeastEm},
      {"TerminusTight", {"-f", "Terminus", "-s", "12", "--cell", "tight"}, MakeFontInPoints("Terminus", 12), CellRule::Tight},
      {"DejaVuSerifItalicTight", {"-f", "DejaVu Serif", "-s", "14", "--italic", "--cell", "tight"},
       MakeFontInPoints("DejaVu Serif", 14, {fsItalic}), CellRule::Tight},
  };
  return choices;
}

// GoogleTest builds the test's name from this, so each Name must be unique and hold letters,
// digits and underscores only.
std::string ChoiceName(const testing::TestParamInfo<Choice>& info) { return info.param.Name; }

// The capture in-process: what every reader must see.
FontImage Captured(const Choice& choice) {
  // The capture leaves its glyphs in state outside this function. The snapshot must therefore come
  // before ClearGlyphs, which empties that state for the next capture. The check is an EXPECT
  // because an ASSERT returns without a value and does not compile in a function that returns an
  // image.
  const CaptureOutcome outcome = CaptureGlyphs(choice.Font, choice.Rule);
  EXPECT_EQ(outcome.Status, CaptureStatus::Captured);
  FontImage image = SnapshotGlyphs();
  ClearGlyphs();
  return image;
}

// A reader the set-up installs; its absence is a failure, never a skip.
testing::AssertionResult Installed(const std::string& path) {
  // F_OK asks only whether the path exists, not whether it can be executed, so the same check
  // serves programs and the script module that node loads. An empty path fails before access is
  // called.
  if (!path.empty() && access(path.c_str(), F_OK) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "'" << path << "' is missing: scripts/setup installs it";
}

// The program's font file for the choice, in the layout.
Bytes DumpedFile(const Choice& choice, const char* layout, const TempDir& dir) {
  // The layout's name is also the file's name in `dir`, so files of different layouts can share a
  // directory, while a second dump of the same layout replaces the first.
  std::vector<std::string> args = choice.Args;
  args.insert(args.end(), {"--layout", layout, "-o", dir.File(layout)});
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, args);
  // A failed run is recorded here and the function goes on to read the file, so the program's
  // error text appears ahead of any mismatch that follows.
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::string bytes = ReadWholeFile(dir.File(layout));
  return {bytes.begin(), bytes.end()};
}

// A plain PBM (P1) as netpbm and ImageMagick write one: 1 is black.
struct Raster {
  // After a successful parse, Ink holds Width x Height bytes of 0 or 1, row by row: one byte a
  // pixel, like FontImage::Pixels, so that one index serves both.
  int Width = 0;
  int Height = 0;
  Bytes Ink;
};

// Fills `raster` as it goes, so after a failure it may hold a size without its pixels. Callers
// must look at the result first.
testing::AssertionResult ParsePlainPbm(const std::string& text, Raster& raster) {
  std::istringstream in(text);
  std::string magic;
  in >> magic;
  if (magic != "P1") return testing::AssertionFailure() << "not a plain PBM: " << text.substr(0, 40);
  // Comment lines may stand between the header's fields. Each round skips white space, then drops
  // a line that starts with '#'. At the end of the input peek gives no '#', so the loop stops.
  const auto skipComments = [&in] {
    while ((in >> std::ws).peek() == '#') in.ignore(1 << 20, '\n');
  };
  skipComments();
  in >> raster.Width;
  skipComments();
  in >> raster.Height;
  // A number that could not be read leaves the stream failed, so one test after both reads covers
  // either. Sizes of zero or less must be refused here, before they are converted to an unsigned
  // pixel count.
  if (!in || raster.Width <= 0 || raster.Height <= 0) return testing::AssertionFailure() << "no size";
  raster.Ink.clear();
  // Plain PBM lets the digits run together: "0110" is four pixels, which reading by number would
  // take as one. Reading by character and skipping all but 0 and 1 handles both spacings. The
  // width is widened before the product, so the count is not computed in int.
  for (char c; raster.Ink.size() < static_cast<std::size_t>(raster.Width) * raster.Height && in.get(c);) {
    if (c == '0' || c == '1') raster.Ink.push_back(c == '1' ? 1 : 0);
  }
  if (raster.Ink.size() != static_cast<std::size_t>(raster.Width) * raster.Height)
    return testing::AssertionFailure() << "short raster: " << raster.Ink.size() << " pixels";
  return testing::AssertionSuccess();
}

// The glyphs stacked top to bottom in code order, W wide and 256 x C tall:
// row y of code c is row c x C + y. Row-major, it is the image's own pixels.
testing::AssertionResult IsTheCaptureStacked(const Raster& raster, const FontImage& image) {
  // The size must match before the loop below, which uses one index for both arrays. An 8x16 cell,
  // for example, must be read as an image of 8x4096.
  if (raster.Width != image.CellWidth || raster.Height != GlyphCount * image.CellHeight)
    return testing::AssertionFailure() << "read " << raster.Width << "x" << raster.Height << ", captured "
                                       << image.CellWidth << "x" << GlyphCount * image.CellHeight;
  for (std::size_t i = 0; i < raster.Ink.size(); ++i) {
    if (raster.Ink[i] != image.Pixels[i]) {
      // Turns the index back into a place in a glyph. In an 8x16 cell a glyph has 128 pixels, so
      // index 8403 is code 65 with 83 left over: column 83 % 8 = 3, row 83 / 8 = 10.
      const std::size_t glyph = image.GlyphBytes();
      return testing::AssertionFailure() << "code " << i / glyph << " differs at column "
                                         << i % glyph % image.CellWidth << ", row " << i % glyph / image.CellWidth;
    }
  }
  return testing::AssertionSuccess();
}

// Runs a reader that writes a plain PBM to its standard output. If the run or the header fails,
// the failure is recorded and the raster comes back without a full size, which IsTheCaptureStacked
// then refuses.
Raster ReadBy(const std::string& program, const std::vector<std::string>& args) {
  const ProgramRun run = RunProgram(program, args);
  EXPECT_EQ(run.Status, 0) << program << ": " << run.Err;
  Raster raster;
  EXPECT_TRUE(ParsePlainPbm(run.Out, raster));
  return raster;
}

class OtherReaders : public testing::TestWithParam<Choice> {};

// rows: each record is W/8 bytes a row, bit 7 leftmost, rows top down, as a
// binary PBM's raster; the whole file is one image of the glyphs stacked.
TEST_P(OtherReaders, RowsAreTheRasterOfABinaryPbm) {
  // The readers are checked before any work, so that a missing one stops the test with the set-up
  // message instead of a failed run further on.
  ASSERT_TRUE(Installed(TARNBY_PAMTOPNM));
  ASSERT_TRUE(Installed(TARNBY_IMAGEMAGICK));
  const FontImage image = Captured(GetParam());
  TempDir dir;
  const Bytes rows = DumpedFile(GetParam(), "rows", dir);
  // A binary PBM's raster starts right after the single newline behind the height, so one more
  // character here would shift every pixel. For an 8x16 cell the header is "P4", then "8 4096",
  // and 4096 bytes of rows follow.
  const std::string header =
      "P4\n" + std::to_string(image.CellWidth) + " " + std::to_string(GlyphCount * image.CellHeight) + "\n";
  // The string is built from a pair of iterators, which keeps the zero bytes of blank rows.
  // Building it from a C string would stop at the first of them.
  ASSERT_TRUE(WriteWholeFile(dir.File("font.pbm"), header + std::string(rows.begin(), rows.end())));

  // -plain makes pamtopnm write P1, the form that ParsePlainPbm accepts.
  EXPECT_TRUE(IsTheCaptureStacked(ReadBy(TARNBY_PAMTOPNM, {"-plain", dir.File("font.pbm")}), image)) << "netpbm";
  // For ImageMagick it is "-compress none" that selects the plain form. Without it the output
  // would be binary P4 and the parser would refuse it. "pbm:-" sends the image to standard output.
  EXPECT_TRUE(IsTheCaptureStacked(
      ReadBy(TARNBY_IMAGEMAGICK, {dir.File("font.pbm"), "-compress", "none", "pbm:-"}), image))
      << "ImageMagick";
}

// rows-lsb: the same rows with the leftmost pixel in bit 0, as XBM holds them.
TEST_P(OtherReaders, RowsLsbAreTheBitsOfAnXbm) {
  ASSERT_TRUE(Installed(TARNBY_IMAGEMAGICK));
  const FontImage image = Captured(GetParam());
  TempDir dir;
  const Bytes rows = DumpedFile(GetParam(), "rows-lsb", dir);
  // An XBM is C source text: the reader takes the size from the two defines and the pixels from
  // the array.
  std::string xbm = "#define font_width " + std::to_string(image.CellWidth) + "\n#define font_height " +
                    std::to_string(GlyphCount * image.CellHeight) + "\nstatic unsigned char font_bits[] = {\n";
  // The longest text is four characters, such as 0xff, and the terminating zero, so 8 bytes are
  // enough.
  char byte[8];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::snprintf(byte, sizeof byte, "0x%02x", rows[i]);
    xbm += byte;
    // The test for the last byte comes first, because that byte may also end a line of twelve:
    // with 24 bytes, index 11 gets a comma and a newline, and index 23 closes the array.
    xbm += i + 1 == rows.size() ? "};\n" : i % 12 == 11 ? ",\n" : ", ";
  }
  ASSERT_TRUE(WriteWholeFile(dir.File("font.xbm"), xbm));
  EXPECT_TRUE(IsTheCaptureStacked(
      ReadBy(TARNBY_IMAGEMAGICK, {dir.File("font.xbm"), "-compress", "none", "pbm:-"}), image));
}

// The SSD1306 frame buffer, in horizontal addressing, that png-to-lcd makes of
// the glyphs stacked, from a PNG whose lit pixels (red above 120, no
// dithering) are the ink.
testing::AssertionResult FrameBufferOf(const FontImage& image, const TempDir& dir, Bytes& frame) {
  // `frame` is set only on success. Each failure returns its own text, so the caller's assertion
  // shows which of the steps went wrong.
  if (auto installed = Installed(TARNBY_NODE); !installed) return installed;
  if (auto installed = Installed(TARNBY_PNG_TO_LCD); !installed) return installed;
  Bytes rgba;
  rgba.reserve(image.Pixels.size() * 4);
  for (const std::uint8_t ink : image.Pixels) {
    // Any ink becomes full white and the rest black, well to either side of the threshold of 120.
    // Alpha is 255 throughout, so each pixel takes four bytes.
    const std::uint8_t level = ink != 0 ? 255 : 0;  // lit where the ink is
    rgba.insert(rgba.end(), {level, level, level, 255});
  }
  const std::string error = WritePngFile(dir.File("font.png"), image.CellWidth, image.Codes * image.CellHeight, rgba);
  if (!error.empty()) return testing::AssertionFailure() << error;
  // With -e there is no script file in the argument list, so process.argv[1] is the module's path
  // and process.argv[2] the PNG's. Passing the paths as arguments spares quoting them inside the
  // script. An error goes to standard error with status 1, because standard output carries the raw
  // buffer.
  const std::string script =
      "require(process.argv[1])(process.argv[2], false, (error, buffer) => {"
      "  if (error) { console.error(String(error)); process.exit(1); }"
      "  process.stdout.write(buffer);"
      "});";
  const ProgramRun run = RunProgram(TARNBY_NODE, {"-e", script, TARNBY_PNG_TO_LCD, dir.File("font.png")});
  if (run.Status != 0) return testing::AssertionFailure() << "png-to-lcd: " << run.Err;
  frame = BytesOf(run.Out);
  return testing::AssertionSuccess();
}

// pages: the frame buffer of the glyphs stacked in code order.
TEST_P(OtherReaders, PagesAreTheFrameBufferPngToLcdMakes) {
  const FontImage image = Captured(GetParam());
  TempDir dir;
  // The stacked image is one glyph wide, so each page of the frame buffer belongs to a single
  // glyph. In an 8x16 cell a glyph is two pages of 8 bytes, and its 16 bytes end before the next
  // code starts. That is why the file and the buffer can be compared byte for byte.
  const Bytes pages = DumpedFile(GetParam(), "pages", dir);
  Bytes frame;
  ASSERT_TRUE(FrameBufferOf(image, dir, frame));
  EXPECT_TRUE(SameBytes(pages, frame)) << "png-to-lcd gives other bytes";
}

// A u8x8 font: after its header of the first and last code and the tiles
// across and down, the same frame buffer, each glyph its tiles in rows of
// 8-byte columns. Its array, compiled into a program, is written out whole.
TEST_P(OtherReaders, U8x8TilesAreTheFrameBufferPngToLcdMakes) {
  const FontImage image = Captured(GetParam());
  TempDir dir;
  std::vector<std::string> args = GetParam().Args;
  args.insert(args.end(), {"--format", "u8x8", "--name", "tiles", "-o", dir.File("tiles.h")});
  const ProgramRun dumped = RunProgram(TARNBY_DUMP_PROGRAM, args);
  ASSERT_EQ(dumped.Status, 0) << dumped.Err;
  // Including the header puts the array's definition in this unit, so sizeof gives its full
  // length. The program prints nothing else, and a short write makes it exit with 1.
  ASSERT_TRUE(WriteWholeFile(dir.File("main.c"), "#include <stdio.h>\n#include \"tiles.h\"\n"
                                                 "int main(void) { return fwrite(tiles, 1, sizeof tiles, stdout) "
                                                 "== sizeof tiles ? 0 : 1; }\n"));
  // With -Werror, a warning in the written header fails the test as surely as an error.
  const ProgramRun compiled = RunProgram(TARNBY_C_COMPILER, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                             "-o", dir.File("tiles"), dir.File("main.c")});
  ASSERT_EQ(compiled.Status, 0) << compiled.Err;
  const ProgramRun written = RunProgram(dir.File("tiles"), {});
  ASSERT_EQ(written.Status, 0);
  const Bytes font = BytesOf(written.Out);
  // Guards the four header reads below and the iterator begin() + 4 in the last comparison.
  ASSERT_GE(font.size(), 4u);
  EXPECT_EQ(font[0], 0x00);
  EXPECT_EQ(font[1], 0xFF);
  // The header counts tiles of 8 pixels, not pixels: an 8x16 cell gives 1 across and 2 down.
  EXPECT_EQ(font[2], image.CellWidth / 8);
  EXPECT_EQ(font[3], image.CellHeight / 8);
  Bytes frame;
  ASSERT_TRUE(FrameBufferOf(image, dir, frame));
  EXPECT_TRUE(SameBytes(frame, Bytes(font.begin() + 4, font.end()))) << "png-to-lcd gives other bytes";
}

// Every TEST_P of OtherReaders runs once for each choice, under names such as
// Fonts/OtherReaders.RowsLsbAreTheBitsOfAnXbm/TerminusTight.
INSTANTIATE_TEST_SUITE_P(Fonts, OtherReaders, testing::ValuesIn(Choices()), ChoiceName);

// A plain PGM (P2) as netpbm and ImageMagick write one: the numbers as they are.
struct GreyRaster {
  // Top is the maximum the reader declares in its header. A value means a level only in relation
  // to it, so the comparison needs both.
  int Width = 0;
  int Height = 0;
  int Top = 0;
  Bytes Values;
};

// Works like ParsePlainPbm, with a third header field for the maximum. Here too a failure may
// leave `raster` partly filled.
testing::AssertionResult ParsePlainPgm(const std::string& text, GreyRaster& raster) {
  std::istringstream in(text);
  std::string magic;
  in >> magic;
  if (magic != "P2") return testing::AssertionFailure() << "not a plain PGM: " << text.substr(0, 40);
  const auto skipComments = [&in] {
    while ((in >> std::ws).peek() == '#') in.ignore(1 << 20, '\n');
  };
  skipComments();
  in >> raster.Width;
  skipComments();
  in >> raster.Height;
  skipComments();
  in >> raster.Top;
  if (!in || raster.Width <= 0 || raster.Height <= 0) return testing::AssertionFailure() << "no size";
  raster.Values.clear();
  // The numbers of a plain PGM are separated by white space, so they can be read whole. They are
  // read into an int because extraction into a byte type would take a single character, turning
  // "12" into the code of '1'.
  for (int value; raster.Values.size() < static_cast<std::size_t>(raster.Width) * raster.Height && in >> value;)
    raster.Values.push_back(static_cast<std::uint8_t>(value));
  if (raster.Values.size() != static_cast<std::size_t>(raster.Width) * raster.Height)
    return testing::AssertionFailure() << "short raster: " << raster.Values.size() << " pixels";
  return testing::AssertionSuccess();
}

// The grey counterpart of ReadBy: failures are recorded, and a raster without a size is left for
// the comparison to refuse.
GreyRaster ReadGreyBy(const std::string& program, const std::vector<std::string>& args) {
  const ProgramRun run = RunProgram(program, args);
  EXPECT_EQ(run.Status, 0) << program << ": " << run.Err;
  GreyRaster raster;
  EXPECT_TRUE(ParsePlainPgm(run.Out, raster));
  return raster;
}

testing::AssertionResult IsTheGreyCaptureStacked(const GreyRaster& raster, const FontImage& image) {
  if (raster.Width != image.CellWidth || raster.Height != GlyphCount * image.CellHeight)
    return testing::AssertionFailure() << "read " << raster.Width << "x" << raster.Height;
  // A reader may widen the values to a larger maximum, exactly: v x Top / top.
  const int top = TopValue(image.Depth);
  // A maximum of 0 would pass the remainder test, so the first condition is needed as well. With 2
  // bits the capture's top is 3, and a reader that answers with 255 passes, since 255 = 3 x 85.
  if (raster.Top < top || raster.Top % top != 0) return testing::AssertionFailure() << "maximum " << raster.Top;
  for (std::size_t i = 0; i < raster.Values.size(); ++i) {
    // Multiplying crosswise compares the two fractions without rounding. Level 2 of 3 read as 170
    // of 255 matches, because 170 x 3 = 2 x 255 = 510.
    if (raster.Values[i] * top != image.Pixels[i] * raster.Top) {
      const std::size_t glyph = image.GlyphBytes();
      // The values are bytes, which a stream would print as characters, hence the conversions to
      // int.
      return testing::AssertionFailure() << "code " << i / glyph << " differs at column " << i % glyph % image.CellWidth
                                         << ", row " << i % glyph / image.CellWidth << ": " << int(raster.Values[i])
                                         << " for " << int(image.Pixels[i]);
    }
  }
  return testing::AssertionSuccess();
}

// DejaVu Sans Oblique at 11 points, as tarnby-dump writes it in rows and as
// the capture holds it in-process.
class GreyRows {
public:
  // Takes the same font twice, through the capture and through the program, so image_ and rows_
  // must name the same face, size and style. A constructor cannot use ASSERT, so a failure is
  // recorded and the test body still runs.
  explicit GreyRows(int depth) {
    CaptureRequest request;
    request.Depth = depth;
    EXPECT_EQ(CaptureImage(MakeFontInPoints("DejaVu Sans", 11, {fsItalic}), request, image_).Status,
              CaptureStatus::Captured);
    // No --layout is given: a depth above 1 goes into rows by default, and the tests below rely on
    // that.
    const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, {"-f", "DejaVu Sans", "-s", "11", "--italic", "--bpp",
                                                            std::to_string(depth), "-o", dir_.File("rows")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string bytes = ReadWholeFile(dir_.File("rows"));
    rows_.assign(bytes.begin(), bytes.end());
  }

protected:
  // dir_ lives as long as the fixture, so the test bodies can hand its file "rows" to other
  // programs and add files beside it.
  FontImage image_;
  TempDir dir_;
  Bytes rows_;
};

// GoogleTest sets the parameter before it constructs the fixture, so GetParam() can already be
// passed to the base class here.
class GreyReaders : public testing::TestWithParam<int>, public GreyRows {
public:
  GreyReaders() : GreyRows(GetParam()) {}
};

// Has a fixture of its own because a binary PGM of maximum 255 uses one byte a pixel. Rows of 2 or
// 4 bits pack several pixels into a byte and are not such a raster.
class EightBitReaders : public testing::Test, public GreyRows {
public:
  EightBitReaders() : GreyRows(8) {}
};

// At 8 bits, rows are the raster of a binary PGM (P5) of maximum 255.
TEST_F(EightBitReaders, RowsAreTheRasterOfABinaryPgm) {
  ASSERT_TRUE(Installed(TARNBY_PAMTOPNM));
  ASSERT_TRUE(Installed(TARNBY_IMAGEMAGICK));
  const std::string header =
      "P5\n" + std::to_string(image_.CellWidth) + " " + std::to_string(GlyphCount * image_.CellHeight) + "\n255\n";
  ASSERT_TRUE(WriteWholeFile(dir_.File("font.pgm"), header + std::string(rows_.begin(), rows_.end())));
  EXPECT_TRUE(IsTheGreyCaptureStacked(ReadGreyBy(TARNBY_PAMTOPNM, {"-plain", dir_.File("font.pgm")}), image_))
      << "netpbm";
  EXPECT_TRUE(IsTheGreyCaptureStacked(
      ReadGreyBy(TARNBY_IMAGEMAGICK, {dir_.File("font.pgm"), "-compress", "none", "pgm:-"}), image_))
      << "ImageMagick";
}

// At every depth, ImageMagick reads rows as a raw grey image of that depth:
// pixels most significant first, each row whole bytes.
TEST_P(GreyReaders, RowsAreARawGreyImageOfTheirDepth) {
  ASSERT_TRUE(Installed(TARNBY_IMAGEMAGICK));
  const std::string depth = std::to_string(GetParam());
  const std::string size = std::to_string(image_.CellWidth) + "x" + std::to_string(GlyphCount * image_.CellHeight);
  // Raw data has no header, so the size and the first -depth must come before the input, and the
  // "gray:" prefix names its format. The second -depth, after the input, applies to the image that
  // is written.
  EXPECT_TRUE(IsTheGreyCaptureStacked(ReadGreyBy(TARNBY_IMAGEMAGICK, {"-size", size, "-depth", depth,
                                                                      "gray:" + dir_.File("rows"), "-depth", depth,
                                                                      "-compress", "none", "pgm:-"}),
                                      image_));
}

// Read back with its depth and cell, a grey file shows what the capture
// showed; without its depth it is refused, and the message names the depth.
TEST_P(GreyReaders, FileViewedWithItsDepthShowsWhatTheCaptureShowed) {
  const std::string depth = std::to_string(GetParam());
  const std::string cell = std::to_string(image_.CellWidth) + "x" + std::to_string(image_.CellHeight);
  const ProgramRun shown = RunProgram(TARNBY_DUMP_PROGRAM, {"-f", "DejaVu Sans", "-s", "11", "--italic", "--bpp", depth,
                                                            "--show", "--codes", "0x40-0x5A"});
  ASSERT_EQ(shown.Status, 0) << shown.Err;
  const ProgramRun viewed = RunProgram(
      TARNBY_DUMP_PROGRAM, {"--view", dir_.File("rows"), "--cell", cell, "--bpp", depth, "--show", "--codes", "0x40-0x5A"});
  ASSERT_EQ(viewed.Status, 0) << viewed.Err;
  EXPECT_EQ(viewed.Out, shown.Out);
  // The comparison above would also hold if both runs showed plain ink. This check makes sure that
  // grey was there to compare.
  EXPECT_NE(shown.Out.find(':'), std::string::npos) << "grey levels show";

  // Without --bpp the file is taken as 1 bit a pixel, which needs the file's size divided by its
  // depth. A 16x16 cell at 4 bits fills 32768 bytes, and the message asks for 8192 = 32 x 16 x 16.
  const ProgramRun oneBit =
      RunProgram(TARNBY_DUMP_PROGRAM, {"--view", dir_.File("rows"), "--cell", cell, "--show"});
  EXPECT_EQ(oneBit.Status, 2);
  EXPECT_EQ(oneBit.Out, "");
  const std::string size = std::to_string(rows_.size());
  EXPECT_TRUE(oneBit.Err.starts_with("tarnby-dump: '" + dir_.File("rows") + "' holds " + size + " bytes, but a " + cell +
                                     " cell needs " + std::to_string(rows_.size() / GetParam()) + " (32 x W x C)"))
      << oneBit.Err;
  // Only the start and the end of the message are fixed here. The hint names the layout as well as
  // the depth, because a run without --bpp reads strips by default.
  EXPECT_TRUE(oneBit.Err.ends_with("; at --bpp " + depth + " in layout rows the " + cell + " cell fits\n")) << oneBit.Err;

  // Picks a depth that differs from the file's in all three cases: 8 for 2 and 4, and 2 for 8. The
  // factor in the message grows with it: at 8 bits it is 32 x 8 = 256.
  const std::string other = GetParam() == 8 ? "2" : "8";
  const ProgramRun wrongDepth =
      RunProgram(TARNBY_DUMP_PROGRAM, {"--view", dir_.File("rows"), "--cell", cell, "--bpp", other, "--show"});
  EXPECT_EQ(wrongDepth.Status, 2);
  EXPECT_NE(wrongDepth.Err.find(" (" + std::to_string(32 * std::stoi(other)) + " x W x C at " + other +
                                " bits a pixel)"),
            std::string::npos)
      << wrongDepth.Err;
  EXPECT_TRUE(wrongDepth.Err.ends_with("; at --bpp " + depth + " the " + cell + " cell fits\n")) << wrongDepth.Err;
}

INSTANTIATE_TEST_SUITE_P(Depths, GreyReaders, testing::Values(2, 4, 8),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bit"; });

// The C source of every layout compiles, holds the binary file of that layout,
// and with --widths the advances the capture measured.
class CSourceLayout : public testing::TestWithParam<const char*> {};

TEST_P(CSourceLayout, CompilesToTheBinaryFileAndTheAdvances) {
  // A proportional italic, whose advances differ between codes, so a width table with its entries
  // out of order would show.
  const Choice& choice = Choices()[2];
  const FontImage image = Captured(choice);
  TempDir dir;
  const Bytes binary = DumpedFile(choice, GetParam(), dir);
  std::vector<std::string> args = choice.Args;
  // The name "font" gives the arrays `font` and `font_widths`, which main.c below refers to.
  args.insert(args.end(), {"--layout", GetParam(), "--format", "c", "--widths", "--name", "font", "-o",
                           dir.File("font.c")});
  const ProgramRun source = RunProgram(TARNBY_DUMP_PROGRAM, args);
  ASSERT_EQ(source.Status, 0) << source.Err;
  const std::string text = ReadWholeFile(dir.File("font.c"));
  const LayoutSpec* spec = FindLayout(GetParam());
  ASSERT_NE(spec, nullptr);
  // The source's comment states the offset formula twice, in general and with this cell's numbers
  // put in. Both must come from the same layout as the array.
  EXPECT_NE(text.find(OffsetFormula(spec->Id) + ", here " +
                      OffsetFormula(spec->Id, image.CellWidth, image.CellHeight) + "."),
            std::string::npos)
      << text.substr(0, 1200);
  EXPECT_NE(text.find(BitOrderText(spec->Id)), std::string::npos);
  // The space after the number keeps row 1 from being found in "row 12".
  EXPECT_NE(text.find("baseline at row " + std::to_string(image.Baseline) + " "), std::string::npos);

  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the compiler reads it.
  std::ofstream(dir.File("main.c")) << "#include <stdio.h>\n#include \"font.c\"\n"
                                    << "int main(void) {\n"
                                    << "  return fwrite(font, 1, sizeof font, stdout) == sizeof font &&\n"
                                    << "         fwrite(font_widths, 1, 256, stdout) == 256 ? 0 : 1;\n}\n";
  const ProgramRun compiled = RunProgram(TARNBY_C_COMPILER, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror",
                                                             "-o", dir.File("dump"), dir.File("main.c")});
  ASSERT_EQ(compiled.Status, 0) << compiled.Out << compiled.Err;
  const ProgramRun dumped = RunProgram(dir.File("dump"), {});
  ASSERT_EQ(dumped.Status, 0);
  Bytes expected = binary;
  // main.c writes the glyphs first and then 256 widths of one byte each, so the expected bytes are
  // put together in that order.
  for (const GlyphMetrics& metrics : image.Metrics) expected.push_back(static_cast<std::uint8_t>(metrics.Advance));
  EXPECT_TRUE(SameBytes(expected, BytesOf(dumped.Out)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CSourceLayout,
                         testing::Values("strips", "rows", "rows-lsb", "pages", "pages-msb", "columns"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // A hyphen is not allowed in a GoogleTest name: "rows-lsb" becomes
                           // "rows_lsb".
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// Read back in the layout it was written in, a file shows what the capture showed.
TEST_P(CSourceLayout, FileViewedInItsLayoutShowsWhatTheCaptureShowed) {
  // Terminus at 12 points in the tight cell, which is 8x16. The --view run below states that cell
  // literally, so the two must change together.
  const Choice& choice = Choices()[1];
  TempDir dir;
  std::vector<std::string> args = choice.Args;
  // The font file goes to f.bin and the picture to standard output. Both come from one run, so
  // they show the same capture.
  args.insert(args.end(), {"--layout", GetParam(), "-o", dir.File("f.bin"), "--show", "--codes", "0x20-0x7F"});
  const ProgramRun shown = RunProgram(TARNBY_DUMP_PROGRAM, args);
  ASSERT_EQ(shown.Status, 0) << shown.Err;
  const ProgramRun viewed = RunProgram(TARNBY_DUMP_PROGRAM, {"--view", dir.File("f.bin"), "--cell", "8x16", "--layout",
                                                             GetParam(), "--show", "--codes", "0x20-0x7F"});
  ASSERT_EQ(viewed.Status, 0) << viewed.Err;
  EXPECT_EQ(viewed.Out, shown.Out);
  // Guards against two outputs that are equal because neither shows a glyph.
  EXPECT_NE(shown.Out.find("0x41 'A'\n"), std::string::npos);
}

TEST(LayoutOnTheCommandLine, InfoStatesLayoutBaselineAndWidestAdvance) {
  const ProgramRun run =
      RunProgram(TARNBY_DUMP_PROGRAM, {"-f", "Terminus", "-s", "12", "--cell", "tight", "--layout", "columns", "--info"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("cell:       8x16\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("layout:     columns\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("baseline:   row 12\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("advance:    8 pixels at the widest\n"), std::string::npos) << run.Out;
  // 256 glyphs of 8 x 16 bits take 256 x 16 = 4096 bytes.
  EXPECT_NE(run.Out.find("file size:  4096 bytes\n"), std::string::npos) << run.Out;
}

TEST(LayoutOnTheCommandLine, WrongSizeInAPageLayoutNamesOnlyCellsOfWholePages) {
  TempDir dir;
  // Only the length matters to this error. 4096 / 32 = 128 pixels a cell, which 32x4 and 64x2
  // would fill too, but their heights are not whole pages of 8 rows, so the message must leave
  // them out.
  ASSERT_TRUE(WriteWholeFile(dir.File("f.bin"), std::string(4096, '\x55')));
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM,
                                    {"--view", dir.File("f.bin"), "--cell", "16x16", "--layout", "pages", "--show"});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "tarnby-dump: '" + dir.File("f.bin") +
                         "' holds 4096 bytes, but a 16x16 cell needs 8192 (32 x W x C); cells that fit: 8x16, 16x8\n");
}

TEST(LayoutOnTheCommandLine, UsageErrorsGiveStatusTwoAndNoFile) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--layout", "lsb", "-o", dir.File("f")},
        std::vector<std::string>{"--widths", "-o", dir.File("f")},
        std::vector<std::string>{"--view", dir.File("f"), "--cell", "tight", "--show"},
        std::vector<std::string>{"--view", dir.File("f"), "--cell", "8x12", "--layout", "pages", "--show"}}) {
    // Two of the runs name an output and two name a file to view that does not exist. All must
    // stop at the options, before either file is opened.
    const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, args);
    EXPECT_EQ(run.Status, 2) << args.front();
    // Counting newlines holds the program to a single line of error, without a usage text after
    // it.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
