// SPDX-License-Identifier: MIT
// Our BDF through the X server: bdftopcf converts it without a word, Xvfb
// serves it from a font folder, xlsfonts reports our metrics, and an X client
// draws every character and reads the pixels back.
#include "Bdf.h"
#include "ContainerFonts.h"
#include "FileBytes.h"
#include "Subprocess.h"
#include "TempDir.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Status  // Xlib's macro, which our ProgramRun::Status would meet

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Sends encoded BDF fonts through the X tools and a real server, and checks that metrics and
// pixels come back as captured. Both tests capture a font, encode it, convert it to PCF in a
// temporary folder and index that folder, and only then start a private Xvfb on it. They question
// the server through xlsfonts and Xlib, then draw each character that X can address into a one-bit
// pixmap and compare it with the image. The folder is declared before the server, so it outlives
// the process that reads from it.
extern char** environ;

namespace {

// An Xvfb of the test's own on a free display, serving one font folder.
class XServer {
public:
  // Starts the server and blocks until it has told its display number. Nothing is thrown: a
  // missing program, a failed spawn or a server that says nothing leaves display_ empty, which the
  // tests check through Display().
  explicit XServer(const std::string& fontPath) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's descriptor 3 becomes the pipe's write end, matching "-displayfd 3" below. Xvfb
    // then picks a free display itself, so parallel runs do not compete for a fixed number.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // built-ins keeps the server's own "fixed", which it needs to start.
    std::vector<std::string> args{xvfb, "-displayfd", "3", "-nolisten", "tcp", "-fp", fontPath + ",built-ins"};
    // posix_spawn wants mutable pointers ended by a null. They point into the strings of args,
    // which must therefore stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // After a failed spawn pid_ has no defined value; -1 makes both the read loop and the
    // destructor skip it.
    if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the reading starts. Otherwise a server
    // that dies early would give no end of file, and the loop would sit out its whole timeout.
    close(fds[1]);
    std::string number;
    // The number is read a character at a time up to the newline, with at most 20 seconds of
    // waiting for each. A timeout, an error or the end of the pipe ends the loop too.
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // "99" becomes the display name ":99".
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    // kill() with a pid of -1 would signal every process the user may signal, so a server that
    // never started must not get that far.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Waiting reaps the child and makes sure it has gone before its font folder is removed; a
    // signal that interrupts the wait only repeats it.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // A copy would terminate and reap the same process a second time.
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  [[nodiscard]] const std::string& Display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

// One character's metrics in X's terms and in the column order of xlsfonts. Left and Right are
// counted from the origin, Ascent upwards and Descent downwards from the baseline.
struct XMetrics {
  int Width, Left, Right, Ascent, Descent;
  friend bool operator==(const XMetrics&, const XMetrics&) = default;
};

class X11Font : public testing::TestWithParam<ContainerFontCase> {};

TEST_P(X11Font, TheServerListsItWithOurMetricsAndDrawsTheCapturedPixels) {
  const ContainerFont font = CaptureContainerFont(GetParam());
  ASSERT_EQ(font.Image.Codes, GlyphCount);
  const FontImage& image = font.Image;
  const ContainerOutcome bdf = EncodeBdf(image, font.Face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;

  TempDir dir;
  {
    // The inner scope closes the stream, so the whole font is on disk before bdftopcf opens it.
    std::ofstream out(dir.File("font.bdf"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bdf.Bytes.data()), static_cast<std::streamsize>(bdf.Bytes.size()));
  }
  for (const char* tool : {"bdftopcf", "mkfontdir", "xlsfonts", "Xvfb"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
  const ProgramRun pcf = RunProgram(FindProgram("bdftopcf"), {"-o", dir.File("font.pcf"), dir.File("font.bdf")});
  ASSERT_EQ(pcf.Status, 0) << pcf.Err;
  // bdftopcf can warn and still exit with 0, so its silence is checked apart from its status.
  EXPECT_EQ(pcf.Err, "") << "bdftopcf warned";
  EXPECT_EQ(pcf.Out, "");
  // With the BDF gone the PCF is the only font in the folder, so whatever the server serves has
  // been through the conversion.
  std::filesystem::remove(dir.File("font.bdf"));
  // Writes the fonts.dir index by which the server finds fonts in a folder, so it has to run
  // before the server starts.
  ASSERT_EQ(RunProgram(FindProgram("mkfontdir"), {dir.Path()}).Status, 0);

  const XServer server(dir.Path());
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const std::string name = BdfFontName(image, font.Face);
  // "-lll" makes xlsfonts print the metrics of the single characters besides the font's own.
  const ProgramRun listed = RunProgram(FindProgram("xlsfonts"), {"-display", server.Display(), "-lll", "-fn", name});
  ASSERT_EQ(listed.Status, 0) << listed.Err;

  // The ascent, the descent and each character's width and bearings.
  std::smatch match;
  ASSERT_TRUE(std::regex_search(listed.Out, match, std::regex("\n\\s*ascent:\\s*(-?\\d+)"))) << listed.Out.substr(0, 800);
  EXPECT_EQ(std::stoi(match[1]), image.Baseline);
  ASSERT_TRUE(std::regex_search(listed.Out, match, std::regex("\n\\s*descent:\\s*(-?\\d+)")));
  // Ascent and descent together fill the cell: 16 rows with the baseline at 13 leave a descent of
  // 3.
  EXPECT_EQ(std::stoi(match[1]), image.CellHeight - image.Baseline);
  std::map<long, XMetrics> listedMetrics;
  std::istringstream lines(listed.Out);
  // The groups are the hexadecimal code, then width, left, right, ascent and descent; the decimal
  // code in parentheses is skipped. Lines of any other form, such as the font's properties, simply
  // do not match.
  const std::regex row("^\\s*0x([0-9a-f]+) \\(\\d+\\)\\s+(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)\\s+(-?\\d+)\\s.*");
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, match, row))
      listedMetrics[std::stol(match[1], nullptr, 16)] = {std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4]),
                                                          std::stoi(match[5]), std::stoi(match[6])};
  }
  // The server's table goes by code point and the image by code, so each code is translated
  // through the face's encoding first.
  const auto points = ContainerCodePoints(font.Face.Encoding);
  for (int code = 0; code < GlyphCount; ++code) {
    const GlyphMetrics& m = image.Metrics[static_cast<std::size_t>(code)];
    const InkBox ink = InkBoxOf(image.Glyph(code), image.CellWidth, image.CellHeight);
    // X counts from the origin, the image from the cell's corner. Ink at column 3, 5 wide, with a
    // shift of 1 gives left 2 and right 7; ink from row 4, 9 high, with the baseline at 13 gives
    // ascent 9 and descent 0. A blank glyph keeps its advance and has zeros for the rest.
    const XMetrics ours = ink.Empty() ? XMetrics{m.Advance, 0, 0, 0, 0}
                                      : XMetrics{m.Advance, ink.Left - image.InkShift,
                                                 ink.Left - image.InkShift + ink.Width, image.Baseline - ink.Top,
                                                 ink.Top + ink.Height - image.Baseline};
    // Asked first, because operator[] would insert a row of zeros for a missing character and hide
    // that it is missing.
    ASSERT_TRUE(listedMetrics.contains(points[code])) << code;
    EXPECT_EQ(listedMetrics[points[code]], ours) << "code " << code;
  }

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  XFontStruct* xfont = XLoadQueryFont(display, name.c_str());
  ASSERT_NE(xfont, nullptr) << name;
  // A blank border around the cell, so that ink the server draws up to 8 pixels outside it is
  // counted as wrong too.
  constexpr int Margin = 8;
  const int width = image.CellWidth + 2 * Margin, height = image.CellHeight + 2 * Margin;
  // At a depth of 1 each pixel is a single bit, so the foregrounds 0 and 1 below are the pixel
  // values themselves.
  const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 1);
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetFont(display, gc, xfont->fid);
  for (int code = 0; code < GlyphCount; ++code) {
    XSetForeground(display, gc, 0);
    // A new pixmap has undefined contents and later holds the previous character, so it is wiped
    // before each drawing.
    XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSetForeground(display, gc, 1);
    // A two-byte X character is the high and the low half of the code point: U+2500 becomes 0x25,
    // 0x00.
    XChar2b character{static_cast<unsigned char>(points[code] >> 8), static_cast<unsigned char>(points[code] & 0xFF)};
    // X draws from the origin on the baseline. Moving it right by the shift and down by the
    // baseline puts the cell's top left corner at (Margin, Margin).
    XDrawString16(display, pixmap, gc, Margin + image.InkShift, Margin + image.Baseline, &character, 1);
    XImage* drawn = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 1, XYPixmap);
    ASSERT_NE(drawn, nullptr);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int cx = x - Margin, cy = y - Margin;
        // The range has to be settled before the cell is indexed, since x and y run over the
        // border as well. Border pixels are expected to be blank.
        const bool inCell = cx >= 0 && cy >= 0 && cx < image.CellWidth && cy < image.CellHeight;
        const bool expected = inCell && image.Glyph(code)[cy * image.CellWidth + cx] != 0;
        if ((XGetPixel(drawn, x, y) != 0) != expected) ++wrong;
      }
    }
    XDestroyImage(drawn);
    EXPECT_EQ(wrong, 0) << "code " << code << " differs in " << wrong << " pixels";
  }
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, xfont);
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Faces, X11Font, testing::ValuesIn(ContainerFontCases()),
                         [](const testing::TestParamInfo<ContainerFontCase>& info) { return info.param.Name; });

}  // namespace

namespace {

// A set of characters, and every character the face maps: the server lists
// the font, XQueryFont gives the lowest and the highest of them as the first
// and last of its rows and columns with our metrics, a character between them
// that the set lacks does not exist, and the server draws every character of
// the set as captured. X fonts hold 16-bit codes: bdftopcf says of each
// character past U+FFFF that it leaves it out, and of nothing else.
class X11SetFont : public testing::TestWithParam<bool> {};  // every character, else ProofSet()

TEST_P(X11SetFont, TheServerListsItWithItsLowestAndHighestCharacterAndDrawsTheSet) {
  const ContainerFont font =
      CaptureSetFont("DejaVu Sans", 12, {}, GetParam() ? std::vector<char32_t>{} : ProofSet(), true);
  ASSERT_GT(font.Image.Codes, 0);
  const FontImage& image = font.Image;
  const ContainerOutcome bdf = EncodeBdf(image, font.Face);
  ASSERT_TRUE(bdf.Ok()) << bdf.Error;
  TempDir dir;
  ASSERT_TRUE(WriteWholeFile(dir.File("font.bdf"), {reinterpret_cast<const char*>(bdf.Bytes.data()), bdf.Bytes.size()}));
  for (const char* tool : {"bdftopcf", "mkfontdir", "xlsfonts", "Xvfb"}) ASSERT_FALSE(FindProgram(tool).empty()) << tool;
  const ProgramRun pcf = RunProgram(FindProgram("bdftopcf"), {"-o", dir.File("font.pcf"), dir.File("font.bdf")});
  ASSERT_EQ(pcf.Status, 0) << pcf.Err;
  EXPECT_EQ(pcf.Out, "");
  // Points at the first character past U+FFFF, which relies on the code points being in ascending
  // order. Everything before it can be reached in an X font; its position bounds the warnings, the
  // highest character and the drawing loop below.
  const auto basic = std::ranges::upper_bound(image.CodePoints, char32_t{0xFFFF});
  std::istringstream messages(pcf.Err);
  long warned = 0;
  // Each line on stderr has to be this one message, and the count must then equal the number of
  // characters past U+FFFF.
  for (std::string line; std::getline(messages, line); ++warned)
    EXPECT_NE(line.find("has encoding too large"), std::string::npos) << line;
  EXPECT_EQ(warned, image.CodePoints.end() - basic);
  std::filesystem::remove(dir.File("font.bdf"));
  ASSERT_EQ(RunProgram(FindProgram("mkfontdir"), {dir.Path()}).Status, 0);

  const XServer server(dir.Path());
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  const std::string name = BdfFontName(image, font.Face);
  const ProgramRun listed = RunProgram(FindProgram("xlsfonts"), {"-display", server.Display(), "-fn", name});
  ASSERT_EQ(listed.Status, 0) << listed.Err;
  // The server lists names in lower case.
  std::string lowerName = name;
  std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  EXPECT_NE(listed.Out.find(lowerName + "\n"), std::string::npos) << listed.Out;

  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  XFontStruct* xfont = XLoadQueryFont(display, name.c_str());
  ASSERT_NE(xfont, nullptr) << name;
  // X arranges a two-byte font as a matrix, with the high byte as row and the low byte as column,
  // so the lowest and highest characters fix the first and last row.
  const char32_t lowest = image.CodePoints.front(), highest = *(basic - 1);
  EXPECT_EQ(xfont->min_byte1, lowest >> 8);
  EXPECT_EQ(xfont->max_byte1, highest >> 8);
  EXPECT_EQ(xfont->min_char_or_byte2, 0u);  // U+2500 is in the set, U+0100 in the face
  EXPECT_EQ(xfont->max_char_or_byte2, 0xFFu);
  // Finds a character in the server's row-by-row table, or gives null outside the matrix or
  // without a table. With rows from 0 and columns 0 to 255, U+2500 is entry 0x25 * 256 + 0 = 9472.
  const auto metricsOf = [&](char32_t c) -> const XCharStruct* {
    const unsigned row = c >> 8, column = c & 0xFF;
    if (xfont->per_char == nullptr || row < xfont->min_byte1 || row > xfont->max_byte1 ||
        column < xfont->min_char_or_byte2 || column > xfont->max_char_or_byte2)
      return nullptr;
    const unsigned columns = xfont->max_char_or_byte2 - xfont->min_char_or_byte2 + 1;
    return &xfont->per_char[(row - xfont->min_byte1) * columns + column - xfont->min_char_or_byte2];
  };
  for (const char32_t c : {lowest, highest}) {
    const XCharStruct* metrics = metricsOf(c);
    ASSERT_NE(metrics, nullptr);
    // The metrics are stored in the order of the code points, so a character's position there is
    // its glyph index.
    const std::size_t glyph = static_cast<std::size_t>(
        std::lower_bound(image.CodePoints.begin(), image.CodePoints.end(), c) - image.CodePoints.begin());
    EXPECT_EQ(metrics->width, image.Metrics[glyph].Advance) << CodePointText(c);
  }
  // The first character between the lowest and highest that the set lacks.
  char32_t lacked = lowest;
  while (std::ranges::binary_search(image.CodePoints, lacked)) ++lacked;
  // The search stops after the first unbroken run: characters from U+0020 to U+007E would give
  // U+007F. The gap must lie below the highest character, or the matrix need not contain it.
  ASSERT_LT(lacked, highest);
  const XCharStruct* missing = metricsOf(lacked);
  ASSERT_NE(missing, nullptr) << CodePointText(lacked);
  // X marks a nonexistent character inside the matrix by metrics that are all zero, so the entry
  // is there but empty.
  EXPECT_EQ(missing->width, 0);
  EXPECT_EQ(missing->ascent + missing->descent, 0);

  constexpr int Margin = 8;
  const int width = image.CellWidth + 2 * Margin, height = image.CellHeight + 2 * Margin;
  const Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 1);
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetFont(display, gc, xfont->fid);
  std::vector<std::uint8_t> cell;
  // Stops before the characters past U+FFFF, which do not fit the two bytes of an XChar2b.
  for (int glyph = 0; glyph < basic - image.CodePoints.begin(); ++glyph) {
    const char32_t c = image.CodePoints[static_cast<std::size_t>(glyph)];
    XSetForeground(display, gc, 0);
    XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSetForeground(display, gc, 1);
    XChar2b character{static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c & 0xFF)};
    XDrawString16(display, pixmap, gc, Margin + image.InkShift, Margin + image.Baseline, &character, 1);
    XImage* drawn = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 1, XYPixmap);
    ASSERT_NE(drawn, nullptr);
    // The ink box is in cell coordinates with the shift already in it, and the rows hold only the
    // pixels inside the box.
    const InkBox& ink = image.Metrics[static_cast<std::size_t>(glyph)].Ink;
    const InkRows rows = image.GlyphInk(glyph);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The pixmap position is taken relative to the ink box: x = Margin + ink.Left is column 0
        // of the rows.
        const int ix = x - Margin - ink.Left, iy = y - Margin - ink.Top;
        // The bounds come first, so Row() is asked only for rows and columns within the ink; a
        // blank glyph expects no pixel at all.
        const bool expected = !ink.Empty() && ix >= 0 && iy >= 0 && ix < ink.Width && iy < ink.Height && rows.Row(iy)[ix] != 0;
        if ((XGetPixel(drawn, x, y) != 0) != expected) ++wrong;
      }
    }
    XDestroyImage(drawn);
    EXPECT_EQ(wrong, 0) << CodePointText(c) << " differs in " << wrong << " pixels";
  }
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, xfont);
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(Sets, X11SetFont, testing::Values(false, true), [](const testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "EveryCharacterOfDejaVuSans12" : "LatinCyrillicGreekArrowsAndBoxDrawing");
});

}  // namespace
