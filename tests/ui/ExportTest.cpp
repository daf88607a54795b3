// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "AllocationSeam.h"
#include "EmptyFontConfig.h"

#include "FileBytes.h"

#include "Capture.h"
#include "CharacterSet.h"
#include "ExportChoice.h"
#include "ExportDialog.h"
#include "Layout.h"
#include "OutputFormats.h"
#include "Main.h"
#include "FontImage.h"
#include "Subprocess.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QApplication>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Tests the window's Export command from the dialog to the written file, with tarnby-dump as the
// reference for the bytes. The usual case arms objects that act on the export and save dialogs,
// triggers Export1, which blocks until the dialogs have closed, and then compares the file, the
// log and the captured glyphs. Those glyphs are a table shared behind the form, so cases take a
// snapshot of it first and expect it unchanged. Arming has to come before the trigger, and Done()
// tells afterwards whether a dialog came up. Other cases use the export dialog directly, without
// its modal loop.
std::vector<std::uint8_t> Bytes(const fs::path& path) { return BytesOf(ReadWholeFile(path)); }

QString Label(const char* format) {
  // The label is copied with its length because a string view need not end in a null. An unknown
  // format gives a null string.
  const FormatSpec* spec = FindFormat(format);
  return spec != nullptr ? QString::fromUtf8(spec->Label.data(), static_cast<qsizetype>(spec->Label.size()))
                         : QString();
}

// One export stated twice, for the dialog and for the command line. The values in Choice run
// format, layout, tight cell, width table, array name, characters and depth. DumpArguments names
// just what the format takes: Bdf sets a width table and a name in its choice, yet passes neither.
struct ExportCase {
  const char* Name;
  ExportChoice Choice;
  std::vector<std::string> DumpArguments;  // the same choice on tarnby-dump's command line
  // Differs from Choice.Depth where the format or layout cannot hold the chosen depth: strips with
  // 4 chosen are written in 1 bit.
  int WrittenDepth = 1;                    // the bits per pixel the log names
};
// GoogleTest finds this overload through the argument's type and prints the case's name instead of
// its raw bytes.
void PrintTo(const ExportCase& value, std::ostream* out) { *out << value.Name; }

class ExportTest : public FormTest {
protected:
  // The font every case exports: not the start-up one, with a style and a
  // script, and a tight cell (24 x 32) narrower than its em's (32 x 32).
  void CaptureChosenFont() {
    Form().Font1.Font.Name = "DejaVu Sans Mono";
    Form().Font1.Font.SetSize(20);
    Form().Font1.Font.Style = {fsBold};
    Form().Font1.Font.Charset = RUSSIAN_CHARSET;
    // Comes last, so that the glyphs are captured with all four settings in place.
    Form().LoadFontData();
  }
  // Names the font of CaptureChosenFont for tarnby-dump. The two must change together, or the byte
  // comparison would set two different fonts against each other.
  static inline const std::vector<std::string> ChosenFontArguments = {"-f", "DejaVu Sans Mono", "-s", "20", "--bold",
                                                                      "--script", "cyrillic"};
  // The lines one export adds to the log. At one bit there are four: rule, success, format and
  // file. Another depth puts its own line before the file, which makes five.
  static inline const QStringList ExportLines(const char* format, const fs::path& path, int depth = 1) {
    QStringList lines{"//-------------------------------", "Font was exported successfully!",
                      QStringLiteral("Format: \"%1\".").arg(Label(format))};
    if (depth != 1) lines << QStringLiteral("Depth : %1 bits a pixel.").arg(depth);
    return lines << QStringLiteral("File  : \"%1\".").arg(QString::fromStdString(path.string()));
  }
};

class ExportFormatTest : public ExportTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportFormatTest, WritesTarnbyDumpsBytesAndLogsFormatAndPath) {
  const ExportCase& chosen = GetParam();
  // Stops a misspelt format name here, before a dialog is asked to select it.
  ASSERT_NE(FindFormat(chosen.Choice.Format), nullptr) << chosen.Choice.Format << " is not offered";
  CaptureChosenFont();
  // Taken after the capture, so the font's load lines are already in it and the export's own lines
  // are all that may follow.
  const QStringList before = LogLines(Form());
  const FontImage table = SnapshotGlyphs();
  const fs::path path = dir_.Path() / "window.out";

  // Both watchers poll from the start, but each acts on its own dialog type, so this one handles
  // the export dialog and leaves the save dialog to the other.
  WhenModal<TExportDialog> choose([&](TExportDialog& dialog) {
    dialog.SetChoice(chosen.Choice);
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  // Without these checks, a dialog that did not come up would appear further down as a puzzling
  // difference in bytes.
  ASSERT_TRUE(choose.Done());
  ASSERT_TRUE(save->Done());

  const fs::path dumped = dir_.Path() / "dump.out";
  std::vector<std::string> arguments = ChosenFontArguments;
  // The font comes first, then the case's options, then the output path, which puts the dump
  // beside the window's file in the scratch folder.
  arguments.insert(arguments.end(), chosen.DumpArguments.begin(), chosen.DumpArguments.end());
  arguments.insert(arguments.end(), {"-o", dumped.string()});
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;

  EXPECT_TRUE(SameBytes(Bytes(dumped), Bytes(path))) << "tarnby-dump first, the window second";
  // Two empty files would also compare equal, so emptiness is checked separately.
  EXPECT_FALSE(Bytes(path).empty());
  EXPECT_EQ(LogLines(Form()), before + ExportLines(chosen.Choice.Format.c_str(), path, chosen.WrittenDepth));
  EXPECT_EQ(SnapshotGlyphs(), table) << "the table the window shows and saves is as it was";
}

// Options the format does not take are left out of its file, whatever the
// dialog holds for them.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormatTest,
    testing::Values(
        ExportCase{"Headerless", {"bin", FontLayout::Strips, false, false, {}, {}}, {"--format", "bin"}},
        ExportCase{"HeaderlessRows", {"bin", FontLayout::Rows, false, true, "unused", {}}, {"--layout", "rows"}},
        ExportCase{"HeaderlessPagesTight", {"bin", FontLayout::Pages, true, false, {}, {}},
                   {"--layout", "pages", "--cell", "tight"}},
        ExportCase{"HeaderlessColumns", {"bin", FontLayout::Columns, false, false, {}, {}}, {"--layout", "columns"}},
        ExportCase{"CArray", {"c", FontLayout::Strips, false, false, {}, {}}, {"--format", "c"}},
        ExportCase{"CArrayRowsLsbWithWidths", {"c", FontLayout::RowsLsb, false, true, {}, {}},
                   {"--format", "c", "--layout", "rows-lsb", "--widths"}},
        ExportCase{"CArrayTightPagesMsbWithWidths", {"c", FontLayout::PagesMsb, true, true, {}, {}},
                   {"--format", "c", "--layout", "pages-msb", "--cell", "tight", "--widths"}},
        ExportCase{"CArrayNamed", {"c", FontLayout::Strips, false, false, "oled_font", {}},
                   {"--format", "c", "--name", "oled_font"}},
        ExportCase{"Bdf", {"bdf", FontLayout::Rows, false, true, "unused", {}}, {"--format", "bdf"}},
        ExportCase{"Psf2Tight", {"psf", FontLayout::Strips, true, false, {}, {}}, {"--format", "psf", "--cell", "tight"}},
        ExportCase{"GfxHeader", {"gfx", FontLayout::Strips, false, false, {}, {}}, {"--format", "gfx"}},
        ExportCase{"GfxHeaderNamed", {"gfx", FontLayout::Pages, false, true, "Mono20", {}},
                   {"--format", "gfx", "--name", "Mono20"}},
        ExportCase{"HeaderlessRowsGrey4", {"bin", FontLayout::Rows, false, false, {}, {}, 4},
                   {"--layout", "rows", "--bpp", "4"}, 4},
        ExportCase{"HeaderlessRowsGrey8Tight", {"bin", FontLayout::Rows, true, false, {}, {}, 8},
                   {"--layout", "rows", "--bpp", "8", "--cell", "tight"}, 8},
        ExportCase{"CArrayRowsGrey2WithWidths", {"c", FontLayout::Rows, false, true, "grey_font", {}, 2},
                   {"--format", "c", "--layout", "rows", "--bpp", "2", "--widths", "--name", "grey_font"}, 2},
        // A depth kept from an earlier choice reaches only a layout and a
        // format that hold it.
        ExportCase{"HeaderlessStripsKeepsOneBit", {"bin", FontLayout::Strips, false, false, {}, {}, 4},
                   {"--format", "bin"}},
        ExportCase{"CArrayRowsLsbKeepsOneBit", {"c", FontLayout::RowsLsb, false, false, {}, {}, 8},
                   {"--format", "c", "--layout", "rows-lsb"}},
        ExportCase{"BdfKeepsOneBit", {"bdf", FontLayout::Rows, false, false, {}, {}, 4}, {"--format", "bdf"}},
        // A format of grey alone is written at its depth whatever was chosen.
        ExportCase{"SmoothFontAtItsEightBits", {"vlw", FontLayout::Strips, false, false, {}, {}, 1},
                   {"--format", "vlw"}, 8}),
    [](const auto& info) { return std::string(info.param.Name); });

// Latin, the degree sign, Greek (U+03A2 is no character), Cyrillic, arrows
// and box drawing.
constexpr char MenuSet[] = "U+0020-U+007E,U+00B0,U+0391-U+03C9,U+0400-U+045F,U+2190-U+2195,U+2500-U+257F";

// Reuses ExportCase, but the test itself passes Choice.Characters as --chars, so DumpArguments
// must not name the set.
class ExportSetTest : public ExportTest, public testing::WithParamInterface<ExportCase> {};

// The same font as the other cases, named without its script, which the
// command line takes no more beside a set; the window's log carries the
// command line's warning for the characters the face lacks.
TEST_P(ExportSetTest, WritesTarnbyDumpsBytesForTheSetAndLogsItAndWhatTheFaceLacks) {
  // Works in three parts: the window exports the set, tarnby-dump writes the same set, and the
  // expected log is rebuilt. The last part needs a character count, which comes from a capture
  // made here, and warnings, which come from the dump's standard error.
  const ExportCase& chosen = GetParam();
  CaptureChosenFont();
  const QStringList before = LogLines(Form());
  const FontImage table = SnapshotGlyphs();
  const fs::path path = dir_.Path() / "window.out";

  WhenModal<TExportDialog> choose([&](TExportDialog& dialog) {
    dialog.SetChoice(chosen.Choice);
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  ASSERT_TRUE(save->Done());

  const fs::path dumped = dir_.Path() / "dump.out";
  std::vector<std::string> arguments = {"-f", "DejaVu Sans Mono", "-s", "20", "--bold"};
  arguments.insert(arguments.end(), chosen.DumpArguments.begin(), chosen.DumpArguments.end());
  arguments.insert(arguments.end(), {"--chars", chosen.Choice.Characters, "-o", dumped.string()});
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(SameBytes(Bytes(dumped), Bytes(path))) << "tarnby-dump first, the window second";
  EXPECT_FALSE(Bytes(path).empty());

  // The log states how many codes the captured image has, and neither file gives that number
  // directly. The set is therefore captured once more into a local image, which leaves the shared
  // table alone.
  CaptureRequest request;
  const SetParseOutcome parsed = ParseCharacterSet(chosen.Choice.Characters);
  ASSERT_TRUE(parsed.Ok());
  // The word "all" has no fixed members, so its list comes from the face; another set brings its
  // own list.
  request.Characters = parsed.All ? ListFaceCharacters(Form().Font1.Font).Characters : parsed.Set.Characters();
  FontImage set;
  ASSERT_EQ(CaptureImage(Form().Font1.Font, request, set).Status, CaptureStatus::Captured);
  QStringList expected = before + ExportLines(chosen.Choice.Format.c_str(), path);
  // ExportLines knows nothing of sets, so the Chars line is put in after its rule, success and
  // format lines. With 8 lines logged before the export, it goes in at index 11 and the file line
  // moves to 12.
  expected.insert(before.size() + 3, QStringLiteral("Chars : \"%1\", %2 characters.")
                                         .arg(QString::fromStdString(chosen.Choice.Characters))
                                         .arg(set.Codes));
  const std::string warning = "tarnby-dump: warning: ";
  // Turns the dump's warnings into the window's wording, in the same order. The text between the
  // prefix and the newline is kept, so "tarnby-dump: warning: x" becomes "Warning: x.". Searching
  // again from one past the last hit finds the next warning, and a run without warnings adds
  // nothing.
  for (std::size_t at = run.Err.find(warning); at != std::string::npos; at = run.Err.find(warning, at + 1)) {
    const std::size_t end = run.Err.find('\n', at);
    expected += QStringLiteral("Warning: %1.")
                    .arg(QString::fromStdString(run.Err.substr(at + warning.size(), end - at - warning.size())));
  }
  EXPECT_EQ(LogLines(Form()), expected);
  EXPECT_EQ(SnapshotGlyphs(), table) << "the table the window shows and saves is as it was";
}

// HeaderlessPages also sets a width table and a name, which bin does not take. The dump gets
// neither option, so equal bytes show that the window left them out. It names no format either,
// because bin is what tarnby-dump writes by default.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportSetTest,
    testing::Values(
        ExportCase{"Bdf", {"bdf", FontLayout::Strips, false, false, {}, MenuSet}, {"--format", "bdf"}},
        ExportCase{"BdfOfAll", {"bdf", FontLayout::Strips, false, false, {}, "all"}, {"--format", "bdf"}},
        ExportCase{"Psf2Tight", {"psf", FontLayout::Strips, true, false, {}, MenuSet},
                   {"--format", "psf", "--cell", "tight"}},
        ExportCase{"HeaderlessPages", {"bin", FontLayout::Pages, false, true, "unused", MenuSet},
                   {"--layout", "pages"}},
        ExportCase{"CArrayRowsWithWidths", {"c", FontLayout::Rows, false, true, {}, MenuSet},
                   {"--format", "c", "--layout", "rows", "--widths"}},
        ExportCase{"GfxHeaderNamed", {"gfx", FontLayout::Strips, false, false, "Menu20", "U+0020-U+007E,U+00B0"},
                   {"--format", "gfx", "--name", "Menu20"}},
        ExportCase{"Lvgl", {"lvgl", FontLayout::Strips, false, false, {}, MenuSet}, {"--format", "lvgl"}},
        ExportCase{"U8g2Tight", {"u8g2", FontLayout::Strips, true, false, {}, "U+0020-U+007E,U+0410-U+044F"},
                   {"--format", "u8g2", "--cell", "tight"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// 32 points of DejaVu Sans Mono make a PSF2 of 86774 bytes in a 48 x 56 cell:
// written as asked, with what keeps the console from loading it.
TEST_F(ExportTest, APsfTheConsoleCannotLoadIsWrittenWithItsWarningsInTheLog) {
  Form().Font1.Font.Name = "DejaVu Sans Mono";
  Form().Font1.Font.SetSize(32);
  Form().LoadFontData();
  const QStringList before = LogLines(Form());
  const fs::path path = dir_.Path() / "big.psf";
  WhenModal<TExportDialog> choose([&](TExportDialog& dialog) {
    dialog.SetChoice({"psf", FontLayout::Strips, false, false, {}, {}});
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  ASSERT_TRUE(save->Done());
  // A row of 48 pixels takes 6 bytes, so a glyph 56 rows high takes 336 and 256 glyphs take 86016.
  // The other 758 bytes are what the format adds around the glyphs.
  EXPECT_EQ(Bytes(path).size(), 86774u);
  const QStringList warnings{"Warning: the PSF2 font takes 86774 bytes, more than the 65536 that setfont reads of a "
                             "font file: the console will not load it as too big.",
                             "Warning: the PSF2 font's cell 48x56 is larger than the 32x32 that setfont loads: the "
                             "console will not take its glyphs."};
  // Being over the limits does not stop the export: the usual lines come first, then the warning
  // about the file's size, then the one about the cell.
  EXPECT_EQ(LogLines(Form()), before + ExportLines("psf", path) + warnings);
}

TEST_F(ExportTest, DialogOffersEveryFormatAndShowsOnlyWhatItTakes) {
  TExportDialog dialog(&Form());
  // A child widget reports itself visible only while its window is shown, so the visibility checks
  // below need this. show() does not block, which lets the test use the dialog without a watcher.
  dialog.show();
  auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("FormatBox"));
  auto* layouts = dialog.findChild<QComboBox*>(QStringLiteral("LayoutBox"));
  auto* layoutLabel = dialog.findChild<QLabel*>(QStringLiteral("LayoutLabel"));
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("NameEdit"));
  auto* nameLabel = dialog.findChild<QLabel*>(QStringLiteral("NameLabel"));
  auto* tight = dialog.findChild<QCheckBox*>(QStringLiteral("TightCellBox"));
  auto* widths = dialog.findChild<QCheckBox*>(QStringLiteral("WidthTableBox"));
  auto* characters = dialog.findChild<QLineEdit*>(QStringLiteral("CharsEdit"));
  auto* charactersFile = dialog.findChild<QPushButton*>(QStringLiteral("CharsFileButton"));
  ASSERT_TRUE(formats && layouts && layoutLabel && name && nameLabel && tight && widths && characters &&
              charactersFile);
  // The counts are checked first because the loop pairs row i of the box with entry i of
  // OutputFormats().
  ASSERT_EQ(formats->count(), static_cast<int>(OutputFormats().size()));
  ASSERT_EQ(layouts->count(), static_cast<int>(Layouts().size()));
  for (int i = 0; i < formats->count(); ++i) {
    const FormatSpec& format = OutputFormats()[static_cast<std::size_t>(i)];
    EXPECT_EQ(formats->itemText(i).toStdString(), format.Label);
    // Sets all these options at once, including those the format lacks. An option that is hidden
    // can then be told from one whose value was lost.
    dialog.SetChoice({std::string(format.Name), FontLayout::Columns, true, true, "font", "U+0400-U+045F"});
    EXPECT_EQ(formats->currentIndex(), i);
    EXPECT_EQ(layouts->isVisible(), format.Has(FormatOption::Layout)) << format.Name;
    EXPECT_EQ(layoutLabel->isVisible(), format.Has(FormatOption::Layout)) << format.Name;
    EXPECT_EQ(name->isVisible(), format.Has(FormatOption::Name)) << format.Name;
    EXPECT_EQ(nameLabel->isVisible(), format.Has(FormatOption::Name)) << format.Name;
    EXPECT_EQ(tight->isVisible(), format.Has(FormatOption::TightCell)) << format.Name;
    EXPECT_EQ(widths->isVisible(), format.Has(FormatOption::Widths)) << format.Name;
    // Every format holds a set of characters.
    EXPECT_TRUE(characters->isVisible() && charactersFile->isVisible()) << format.Name;
    EXPECT_TRUE(layouts->isEnabled() && tight->isEnabled() && widths->isEnabled()) << "nothing is greyed out";
    // Read back from the dialog after the format has hidden what it does not take. The same values
    // must come out for each format, so that switching formats loses nothing.
    const ExportChoice choice = dialog.Choice();
    EXPECT_EQ(choice.Format, format.Name);
    EXPECT_EQ(choice.Layout, FontLayout::Columns) << "an option the format lacks keeps its value";
    EXPECT_TRUE(choice.TightCell && choice.WidthTable);
    EXPECT_EQ(choice.ArrayName, "font");
    EXPECT_EQ(choice.Characters, "U+0400-U+045F");
  }
}

TEST_F(ExportTest, BitsPerPixelAreOfferedWhereTheFormatAndLayoutHoldGrey) {
  TExportDialog dialog(&Form());
  dialog.show();
  auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("FormatBox"));
  auto* layouts = dialog.findChild<QComboBox*>(QStringLiteral("LayoutBox"));
  auto* depths = dialog.findChild<QComboBox*>(QStringLiteral("DepthBox"));
  auto* depthLabel = dialog.findChild<QLabel*>(QStringLiteral("DepthLabel"));
  ASSERT_TRUE(formats && layouts && depths && depthLabel);
  ASSERT_EQ(depths->count(), static_cast<int>(std::size(PixelDepths)));
  EXPECT_EQ(depths->itemText(0), "1: ink or background");
  EXPECT_EQ(depths->itemText(2), "4: 16 levels of grey");
  // Lists the depths a user could pick. The box keeps a row for each depth and disables single
  // rows in its model, so neither the row count nor the box's own enabled state gives the answer.
  const auto offered = [depths] {
    std::vector<int> enabled;
    const auto* model = qobject_cast<const QStandardItemModel*>(depths->model());
    for (int i = 0; i < depths->count(); ++i)
      if (model->item(i)->isEnabled()) enabled.push_back(depths->itemData(i).toInt());
    return enabled;
  };
  for (const FormatSpec& format : OutputFormats()) {
    for (const LayoutSpec& layout : Layouts()) {
      // Asks for depth 4 with each pair of format and layout, including pairs that cannot hold it.
      dialog.SetChoice({std::string(format.Name), layout.Id, false, false, {}, {}, 4});
      // A format without a layout option can be grey by itself, so the layout still set in the
      // dialog must not count against it.
      const bool grey = format.HoldsDepth(4) && (!format.Has(FormatOption::Layout) || layout.TakesGrey);
      const std::string shown = std::string(format.Name) + " " + std::string(layout.Name);
      EXPECT_EQ(depths->isVisible(), format.Has(FormatOption::Depth)) << shown;
      EXPECT_EQ(depthLabel->isVisible(), format.Has(FormatOption::Depth)) << shown;
      EXPECT_EQ(depths->isEnabled(), grey) << shown;
      // Its lowest depth always (8 alone for vlw), grey where the layout takes it.
      std::vector<int> held;
      // Builds the expected rows from the specs. For bin in rows this gives each depth bin holds;
      // for bin in strips it gives the lowest one, 1, alone.
      for (const int depth : PixelDepths)
        if (format.HoldsDepth(depth) &&
            (depth == format.LowestDepth || !format.Has(FormatOption::Layout) || layout.TakesGrey))
          held.push_back(depth);
      EXPECT_EQ(offered(), held) << shown;
      // The box shows the depth in effect, while Choice() keeps the one asked for. For bin in
      // strips the box shows 1 and Choice().Depth is still 4.
      EXPECT_EQ(depths->currentData().toInt(), grey ? 4 : format.LowestDepth)
          << shown << ": the depth the file is written in";
      EXPECT_EQ(dialog.Choice().Depth, 4) << shown << ": a depth the format cannot take keeps its value";
    }
  }

  // As a user does it: the C array in strips offers one bit; the rows layout
  // brings grey, chosen with Alt+P and the arrow keys; back to strips, the
  // box greys and shows one bit, and rows gives the grey chosen back.
  dialog.SetChoice({"c", FontLayout::Strips, false, false, {}, {}});
  EXPECT_FALSE(depths->isEnabled());
  // Changes the box itself instead of calling SetChoice, so the dialog's own reaction to a new
  // layout is what gets tested.
  layouts->setCurrentIndex(layouts->findData(QStringLiteral("rows")));
  ASSERT_TRUE(depths->isEnabled());
  Press(dialog, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), depths) << "Alt+P goes to the bits per pixel";
  // Two presses go from row 0 to row 2, the row whose text begins with 4 above.
  QTest::keyClick(depths, Qt::Key_Down);
  QTest::keyClick(depths, Qt::Key_Down);
  EXPECT_EQ(depths->currentData().toInt(), 4);
  EXPECT_EQ(dialog.Choice().Depth, 4);
  layouts->setCurrentIndex(layouts->findData(QStringLiteral("strips")));
  EXPECT_FALSE(depths->isEnabled());
  EXPECT_EQ(depths->currentData().toInt(), 1);
  // The choice still holds 4 here. ExportDepth works out the depth of the file from the choice's
  // format and layout, which is why the kept value does no harm.
  EXPECT_EQ(ExportDepth(dialog.Choice()), 1) << "strips are written in one bit";
  layouts->setCurrentIndex(layouts->findData(QStringLiteral("rows")));
  EXPECT_EQ(depths->currentData().toInt(), 4);
  EXPECT_EQ(ExportDepth(dialog.Choice()), 4);
}

// The depth is kept by value as the format and layout are, and the export
// draws the glyphs afresh in grey while the table the window shows, saves
// and views stays one bit.
TEST_F(ExportTest, GreyExportReopensOnItsDepthAndLeavesTheTableOneBit) {
  CaptureChosenFont();
  // Taken before the export, so the comparison below would catch a grey redraw that ended up in
  // the shared table.
  const FontImage table = SnapshotGlyphs();
  const fs::path path = dir_.Path() / "grey.bin";
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"bin", FontLayout::Rows, false, false, {}, {}, 8});
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done() && save->Done());
  EXPECT_EQ(SnapshotGlyphs(), table);
  EXPECT_EQ(table.Depth, 1);
  // At 8 bits a pixel the file is a byte a pixel: 256 cells of 32 x 32 bytes,
  // some of them neither background nor full ink.
  const std::vector<std::uint8_t> grey = Bytes(path);
  // That is 262144 bytes, and the file has no header to add to them.
  ASSERT_EQ(grey.size(), std::size_t{256} * 32 * 32);
  // One-bit glyphs widened to a byte a pixel would pass the size check too, but they would hold
  // just 0 and 255. One value in between shows real grey.
  EXPECT_TRUE(std::ranges::any_of(grey, [](std::uint8_t v) { return v != 0 && v != 0xFF; }));

  ExportChoice reopened;
  // The second opening reads what the first export left behind and is then rejected, so no save
  // dialog follows and no second file is written.
  WhenModal<TExportDialog> again([&](TExportDialog& dialog) {
    reopened = dialog.Choice();
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("DepthBox"))->currentData().toInt(), 8);
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(again.Done());
  EXPECT_EQ(reopened.Depth, 8);
  EXPECT_EQ(reopened.Layout, FontLayout::Rows);

  // Ctrl+S writes the table, one bit a pixel, 32 x 32 bits a code.
  const fs::path saved = dir_.Path() / "saved.bin";
  auto saveTable = SaveAs(saved.string());
  Press(Form(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(saveTable->Done());
  // 256 codes of 1024 bits make 32768 bytes, an eighth of the grey file. A table left in grey
  // would show in this size.
  EXPECT_EQ(Bytes(saved).size(), std::size_t{256} * 32 * 32 / 8);
}

// A set of characters is drawn in grey as tarnby-dump --chars --bpp draws it.
TEST_F(ExportTest, GreySetIsTarnbyDumpsBytes) {
  CaptureChosenFont();
  const QStringList before = LogLines(Form());
  const fs::path path = dir_.Path() / "set.c";
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"c", FontLayout::Rows, false, false, {}, "U+0410-U+044F", 4});
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done() && save->Done());
  const fs::path dumped = dir_.Path() / "dump.c";
  // The font is spelled out because ChosenFontArguments also names a script, which the command
  // line does not take beside --chars.
  std::vector<std::string> arguments = {"-f", "DejaVu Sans Mono", "-s", "20", "--bold", "--format", "c",
                                        "--layout", "rows", "--bpp", "4", "--chars", "U+0410-U+044F",
                                        "-o", dumped.string()};
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(SameBytes(Bytes(dumped), Bytes(path))) << "tarnby-dump first, the window second";
  // Depth and Chars both appear here, which fixes their order: format, depth, characters, file.
  // The range from U+0410 to U+044F has 0x40 members, hence 64 characters.
  EXPECT_EQ(LogLines(Form()),
            before + (QStringList{"//-------------------------------", "Font was exported successfully!",
                                 QStringLiteral("Format: \"%1\".").arg(Label("c")), "Depth : 4 bits a pixel.",
                                 "Chars : \"U+0410-U+044F\", 64 characters.",
                                 QStringLiteral("File  : \"%1\".").arg(QString::fromStdString(path.string()))}));
}

// Opens the export dialog four times: cancelled, accepted, accepted with another format, and read
// back. A choice is kept once the export dialog is accepted, even when the save dialog after it is
// cancelled.
TEST_F(ExportTest, ReopensOnTheLastChoiceByFormatAndLayout) {
  const ExportChoice cArray{"c", FontLayout::Pages, false, true, "oled", "U+0020-U+007E,U+00B0"};
  WhenModal<TExportDialog> first([&](TExportDialog& dialog) {
    dialog.SetChoice(cArray);
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(first.Done());
  WhenModal<TExportDialog> second([&](TExportDialog& dialog) {
    // The first dialog held the C array when it was rejected, so finding the default format here
    // shows that rejecting stored nothing.
    EXPECT_EQ(dialog.Choice().Format, DefaultFormat().Name) << "a cancelled choice is not kept";
    dialog.SetChoice(cArray);
    dialog.accept();
  });
  // Cancelling here means no file is written, and so the log at the end must still hold the
  // start-up lines alone.
  WhenModal<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
  Action("Export1")->trigger();
  ASSERT_TRUE(cancel.Done());

  // A format without a layout, a width table or a name, chosen in between,
  // leaves the C array's as they were.
  WhenModal<TExportDialog> third([&](TExportDialog& dialog) {
    auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("FormatBox"));
    // Switches the format box alone. SetChoice would overwrite the layout, widths and name that
    // this test expects to survive.
    formats->setCurrentIndex(formats->findText(Label("bdf")));
    dialog.accept();
  });
  WhenModal<QFileDialog> cancelAgain([](QFileDialog& dialog) { dialog.reject(); });
  Action("Export1")->trigger();
  ASSERT_TRUE(cancelAgain.Done());
  ExportChoice reopened;
  WhenModal<TExportDialog> fourth([&](TExportDialog& dialog) {
    auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("FormatBox"));
    // The format chosen last is the one shown, although the C array's options are kept beside it.
    EXPECT_EQ(formats->currentText(), Label("bdf"));
    formats->setCurrentIndex(formats->findText(Label("c")));
    reopened = dialog.Choice();
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(fourth.Done());
  EXPECT_EQ(reopened.Format, "c");
  EXPECT_EQ(reopened.Layout, FontLayout::Pages);
  EXPECT_TRUE(reopened.WidthTable);
  EXPECT_EQ(reopened.ArrayName, "oled");
  EXPECT_EQ(reopened.Characters, "U+0020-U+007E,U+00B0") << "the characters go with every format";
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(ExportTest, ArrayNameThatNameRefusesIsRefusedAndTheDialogStaysOpen) {
  TExportDialog dialog(&Form());
  dialog.show();
  // The refusal opens a message box that blocks inside accept(), so the pilot has to be running
  // before accept() is called.
  MessageBoxPilot messages;
  dialog.SetChoice({"c", FontLayout::Strips, false, false, "int", {}});
  dialog.accept();
  EXPECT_EQ(messages.Texts(), QStringList{"Array name \"int\" is a C keyword."});
  EXPECT_TRUE(dialog.isVisible());
  // Checked besides visibility because a caller of the modal dialog goes by the result.
  EXPECT_NE(dialog.result(), QDialog::Accepted);

  dialog.SetChoice({"bdf", FontLayout::Strips, false, false, "int", {}});
  dialog.accept();
  EXPECT_EQ(messages.Texts().size(), 1) << "a format without a name takes none, so none is checked";
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A text for the characters field and the message it must be refused with, word for word.
struct CharactersRefusalCase {
  const char* Name;
  const char* Text;
  const char* Message;
};
void PrintTo(const CharactersRefusalCase& value, std::ostream* out) { *out << value.Name; }

class CharactersRefusalTest : public ExportTest, public testing::WithParamInterface<CharactersRefusalCase> {};

TEST_P(CharactersRefusalTest, SaysWhyAsCharsWouldAndTheDialogStaysOpen) {
  TExportDialog dialog(&Form());
  dialog.show();
  MessageBoxPilot messages;
  dialog.SetChoice({"bdf", FontLayout::Strips, false, false, {}, GetParam().Text});
  dialog.accept();
  EXPECT_EQ(messages.Texts(), QStringList{GetParam().Message});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The refusal puts the focus on the field at fault, so the user can correct it by typing.
  EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>(QStringLiteral("CharsEdit")));

  // Goes on in the dialog that has just refused, which shows that a refusal does not stop a later
  // accept. The two spaces count as an empty field, and Choice() returns them as an empty string.
  dialog.SetChoice({"bdf", FontLayout::Strips, false, false, {}, "  "});
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "an empty field is the 256 codes";
  EXPECT_EQ(dialog.Choice().Characters, "");
}

// Two cases sit right on a limit: U+D800 is the first surrogate, and U+110000 is one past the last
// code point. In BareNumber the message quotes the faulty part alone, where EmptyPart quotes the
// whole text.
INSTANTIATE_TEST_SUITE_P(
    Export, CharactersRefusalTest,
    testing::Values(
        CharactersRefusalCase{"EmptyPart", "U+41,,U+42",
                              "Characters \"U+41,,U+42\" has an empty part (separate the parts by single commas)."},
        CharactersRefusalCase{"BareNumber", "U+41, 65",
                              "Characters: \"65\" is no code point or range (use U+XXXX or 0xXX, hexadecimal, a "
                              "range such as U+0400-U+045F, or all)."},
        CharactersRefusalCase{"ReversedRange", "U+005A-U+0041",
                              "Characters: the range \"U+005A-U+0041\" ends before it starts."},
        CharactersRefusalCase{"Surrogate", "U+D800",
                              "Characters: \"U+D800\" names a surrogate (U+D800 to U+DFFF), which is no character."},
        CharactersRefusalCase{"BeyondUnicode", "U+110000",
                              "Characters: \"U+110000\" goes past U+10FFFF, the last code point."},
        CharactersRefusalCase{"AllBesideOthers", "all, U+41",
                              "Characters: \"all\" takes every character the face maps and cannot be combined with "
                              "others."}),
    [](const auto& info) { return std::string(info.param.Name); });

// "From file..." reads a text as --chars-from does and writes its characters
// into the field as a set --chars takes.
class CharactersFromFileTest : public ExportTest {
protected:
  void SetUp() override {
    dialog_ = std::make_unique<TExportDialog>(&Form());
    dialog_->SetTextFolder(dir_.Path().string());
    // The field starts with U+0041, so a failed read that leaves it alone can be told from one
    // that clears it.
    dialog_->SetChoice({"bdf", FontLayout::Strips, false, false, {}, "U+0041"});
    dialog_->show();
  }
  void TearDown() override {
    // The dialog is a child of the form and is also owned by dialog_. It has to go first: a form
    // destroyed before it would delete its child, and dialog_ would then delete it a second time.
    dialog_.reset();
    ExportTest::TearDown();
  }
  // Clicks the button and picks `name` of the scratch folder in the file dialog.
  void ChooseText(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.Path() / name;
    // The stream is a temporary that ends with this statement, so the bytes are in the file before
    // the dialog reads it. Binary mode keeps them as given.
    std::ofstream(path, std::ios::binary) << bytes;
    WhenModal<QFileDialog> pick([&](QFileDialog& dialog) {
      // The mode and folder are noted while the file dialog is up, since the test can no longer
      // reach it once it has closed.
      opened_ = dialog.fileMode() == QFileDialog::ExistingFile && dialog.acceptMode() == QFileDialog::AcceptOpen;
      folder_ = dialog.directory().absolutePath().toStdString();
      dialog.selectFile(QString::fromStdString(path.string()));
      static_cast<QDialog&>(dialog).accept();
    });
    // click() returns after the file dialog has closed, so the watcher above must already be
    // armed.
    dialog_->findChild<QPushButton*>(QStringLiteral("CharsFileButton"))->click();
    ASSERT_TRUE(pick.Done());
  }
  [[nodiscard]] QString Field() const { return dialog_->findChild<QLineEdit*>(QStringLiteral("CharsEdit"))->text(); }

  std::unique_ptr<TExportDialog> dialog_;
  bool opened_ = false;
  std::string folder_;
};

TEST_F(CharactersFromFileTest, FillsTheFieldWithEachCharacterOfTheTextOnce) {
  MessageBoxPilot messages;
  // A BOM, newlines and a tab are left out; repeats count once.
  ChooseText("menu.txt", "\xEF\xBB\xBF\xD0\x9C\xD0\xB5\xD0\xBD\xD1\x8E: 20 \xC2\xB0" "C\t\xE2\x86\x91\xE2\x86\x93\n"
                         "Menu: 21 \xC2\xB0" "C\n");
  EXPECT_TRUE(opened_) << "asks for an existing file to open";
  EXPECT_EQ(fs::path(folder_), fs::canonical(dir_.Path()));
  EXPECT_EQ(messages.Texts(), QStringList{});
  // The digits 2, 0 and 1 join into the range U+0030-U+0032, while U+2191 and U+2193 stay apart
  // because U+2192 is not in the text. Latin M (U+004D) and the Cyrillic letter that looks like it
  // (U+041C) are counted separately.
  EXPECT_EQ(Field(), "U+0020,U+0030-U+0032,U+003A,U+0043,U+004D,U+0065,U+006E,U+0075,U+00B0,U+041C,U+0435,U+043D,"
                     "U+044E,U+2191,U+2193");
  // The field's new text must itself pass the check that accept() makes.
  dialog_->accept();
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

// The bytes of a faulty text file and the reason the dialog must give for not reading it.
struct TextFaultCase {
  const char* Name;
  std::string Bytes;
  const char* Message;  // after the file's path in double quotes
};
void PrintTo(const TextFaultCase& value, std::ostream* out) { *out << value.Name; }

class CharactersFromBadFileTest : public CharactersFromFileTest, public testing::WithParamInterface<TextFaultCase> {};

TEST_P(CharactersFromBadFileTest, SaysWhyAndLeavesTheFieldAsItWas) {
  MessageBoxPilot messages;
  ChooseText("strings.txt", GetParam().Bytes);
  const QString path = QString::fromStdString((dir_.Path() / "strings.txt").string());
  // Giving arg() both texts at once fills the two places in one pass, so a percent sign in the
  // path cannot be mistaken for a place.
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("\"%1\" %2").arg(path, QString::fromUtf8(GetParam().Message))});
  EXPECT_EQ(Field(), "U+0041");
  EXPECT_TRUE(dialog_->isVisible());
}

// Offsets count bytes from 0. In the first text the byte 0xC3 at offset 2 opens a two-byte
// character, but "(" cannot continue it. The second text stops after two bytes of a three-byte
// character that begins at offset 2.
INSTANTIATE_TEST_SUITE_P(
    Export, CharactersFromBadFileTest,
    testing::Values(TextFaultCase{"NotUtf8", "ab\xC3(", "is not UTF-8: no character at byte offset 2."},
                    TextFaultCase{"EndsInsideACharacter", "ab\xE2\x86", "is not UTF-8: it ends inside a character at byte offset 2."},
                    TextFaultCase{"OnlyControls", "\n\t\r\n", "holds nothing but control characters and U+FEFF."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportTest, SetOfWhichTheFaceHasNoneIsRefusedBeforeAskingForAPath) {
  CaptureChosenFont();
  const QStringList before = LogLines(Form());
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"bdf", FontLayout::Strips, false, false, {}, "U+4E00-U+4E02"});
    dialog.accept();
  });
  // Armed although no save dialog should come up. If one did, it would be rejected and the test
  // would fail on Done() instead of waiting in the dialog for good.
  WhenModal<QFileDialog> save([](QFileDialog& dialog) { dialog.reject(); });
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  EXPECT_FALSE(save.Done()) << "no path is asked for";
  // The message names the face with its style and lists the three code points of the range singly.
  EXPECT_EQ(messages.Texts(), QStringList{"Error: The face DejaVu Sans Mono Bold has none of the 3 characters asked "
                                          "for: U+4E00 U+4E01 U+4E02!"});
  EXPECT_EQ(LogLines(Form()), before);
}

// Latin Extended-A and B hold capitals with two marks above, taller than any
// of the 256 codes: a format of whole cells cannot take them. (One that crops
// every glyph can; see the glyph view's tests.)
TEST_F(ExportTest, SetThatNeedsATallerCellThanTheTableIsRefusedByAFormatOfCells) {
  Form().Font1.Font.Name = "DejaVu Sans Mono";
  Form().Font1.Font.SetSize(44);
  Form().LoadFontData();
  const FontImage table = SnapshotGlyphs();
  // The font itself was captured at 44 points with all its codes, so the refusal below comes from
  // the set and not from the size chosen.
  ASSERT_EQ(table.Codes, 256);
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"psf", FontLayout::Strips, false, false, {}, "U+0100-U+024F"});
    dialog.accept();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  // It is the height that breaks the limit: 80 rows are more than 72, while the width of 64 draws
  // no complaint.
  EXPECT_EQ(messages.Texts(), QStringList{"Error: The characters are too tall to dump: their cell would be 64 × 80 "
                                          "pixels, and it can be at most 72 high!"});
  EXPECT_EQ(SnapshotGlyphs(), table);
}

TEST_F(ExportTest, SaveDialogSuggestsTheFormatsFileAndAsksBeforeReplacing) {
  QString suggested;
  QStringList filters;
  bool confirms = false;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) { dialog.accept(); });
  WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
    // value(0) gives an empty string when nothing is selected, so a missing suggestion fails the
    // check below instead of reading past the list.
    suggested = dialog.selectedFiles().value(0);
    filters = dialog.nameFilters();
    // The option is a negative one: when it is off, the dialog asks before it replaces a file.
    confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(look.Done());
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("/font") + QString::fromUtf8(DefaultFormat().Extension.data())))
      << suggested.toStdString();
  EXPECT_EQ(filters.size(), 2);
  EXPECT_TRUE(confirms);
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(ExportTest, FileThatCannotBeCreatedShowsTheSaveMessageAndLogsNothing) {
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) { dialog.accept(); });
  // /sys refuses new files even to root.
  auto save = SaveAs("/sys/tarnby-export-test.bin");
  Action("Export1")->trigger();
  // Shows that the path was confirmed, so the message below is about creating the file and not
  // about a dialog that stayed away.
  ASSERT_TRUE(save->Done());
  EXPECT_EQ(messages.Texts(), QStringList{"Error: Could not open file for saving!"});
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

// A face and size whose glyph table PSF1 cannot hold, with the message the window must show.
struct RefusalCase {
  const char* Name;
  const char* Face;
  int Points;
  const char* Message;
};
void PrintTo(const RefusalCase& value, std::ostream* out) { *out << value.Name; }

class ExportRefusalTest : public ExportTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ExportRefusalTest, FormatThatCannotHoldTheTableSaysWhyBeforeAskingForAPath) {
  Form().Font1.Font.Name = GetParam().Face;
  Form().Font1.Font.SetSize(GetParam().Points);
  Form().LoadFontData();
  const QStringList before = LogLines(Form());
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"psf1", FontLayout::Strips, false, false, {}, {}});
    dialog.accept();
  });
  // No watcher for a save dialog is armed: the refusal has to come before the window asks for a
  // path.
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  EXPECT_EQ(messages.Texts(), QStringList{GetParam().Message});
  EXPECT_EQ(LogLines(Form()), before);

  // The test set just the face and the size, so -f and -s are enough to name the same font for
  // tarnby-dump.
  const std::vector<std::string> arguments = {"-f",       GetParam().Face, "-s", std::to_string(GetParam().Points),
                                              "--format", "psf1",          "-o", (dir_.Path() / "dump.psf").string()};
  EXPECT_EQ(RunProgram(TARNBY_DUMP_PROGRAM, arguments).Status, 1) << "tarnby-dump refuses it too";
}

// The two cases cover both endings of the message. Glyphs 24 wide do not fit 8 pixels in any cell,
// so no advice is given; glyphs 8 wide in a 16-pixel cell do, so the message points to the tight
// cell.
INSTANTIATE_TEST_SUITE_P(
    Export, ExportRefusalTest,
    testing::Values(
        // Glyphs 24 pixels wide: the tight cell would not help.
        RefusalCase{"WideGlyphs", "DejaVu Sans Mono", 20,
                    "Error: The font cannot be exported as PSF1: PSF1 holds glyphs 8 pixels wide only, and the cell "
                    "is 32x32."},
        // Terminus's 16-pixel strike: an em 16 wide, glyphs 8 wide.
        RefusalCase{"GlyphsThatFitATightCell", "Terminus", 12,
                    "Error: The font cannot be exported as PSF1: PSF1 holds glyphs 8 pixels wide only, and the cell "
                    "is 16x16. Its glyphs fit a tight cell: tick Tight cell."}),
    [](const auto& info) { return std::string(info.param.Name); });

// A name given without or with an extension and the file that must result from it.
struct ExtensionCase {
  const char* Name;
  const char* Chosen;   // the name given in the save dialog
  const char* Written;  // the file written
};
void PrintTo(const ExtensionCase& value, std::ostream* out) { *out << value.Name; }

class ExportExtensionTest : public ExportTest, public testing::WithParamInterface<ExtensionCase> {};

TEST_P(ExportExtensionTest, NameWithoutOneGetsTheFormats) {
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"bdf", FontLayout::Strips, false, false, {}, {}});
    dialog.accept();
  });
  auto save = SaveAs((dir_.Path() / GetParam().Chosen).string());
  Action("Export1")->trigger();
  ASSERT_TRUE(save->Done());
  const fs::path written = dir_.Path() / GetParam().Written;
  EXPECT_TRUE(fs::is_regular_file(written)) << written;
  // A single entry in the folder shows that no second file was left under the name as it was
  // typed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(LogLines(Form()), StartupLines + ExportLines("bdf", written));
}

// The format's extension is added to a name that has none, so "console" becomes "console.bdf". A
// name that has one is kept even if it is another format's: "console.txt" stays and holds a BDF.
INSTANTIATE_TEST_SUITE_P(Export, ExportExtensionTest,
                         testing::Values(ExtensionCase{"NoExtension", "console", "console.bdf"},
                                         ExtensionCase{"OtherExtension", "console.txt", "console.txt"},
                                         ExtensionCase{"FormatsOwn", "console.bdf", "console.bdf"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportTest, TightCellThatRunsOutOfMemoryIsReportedAndTheTableKept) {
  // The capture comes before the allocation limit is set, so the calls counted below belong to the
  // export alone.
  CaptureChosenFont();
  const FontImage before = SnapshotGlyphs();
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({"bin", FontLayout::Strips, true, false, {}, {}});
    dialog.accept();
  });
  {
    // Codes 0 to 0x40 are 65 glyphs, which with the scratch buffer makes 66 allocations that
    // succeed. The next one, for code 0x41, fails with part of the glyphs already stored.
    const AllocationSeam seam(1 + 0x41);  // the scratch buffer, then codes 0..0x40
    Action("Export1")->trigger();
    EXPECT_EQ(seam.Live(), 0) << "the glyphs the tight cell stored are released";
    // The count is 67: the 66 that succeeded and the one that failed. Nothing more is allocated
    // after the failure.
    EXPECT_EQ(seam.Calls(), 2 + 0x41);
  }
  ASSERT_TRUE(choose.Done());
  EXPECT_EQ(messages.Texts(), QStringList{"Error: Not enough memory for the tight cell!"});
  EXPECT_EQ(SnapshotGlyphs(), before);
  // Four start-up lines and four for the chosen font make 8; a failed export adds none.
  EXPECT_EQ(LogLines(Form()).size(), StartupLines.size() + 4) << "the chosen font's load lines only";
}

TEST_F(ExportTest, WithNoFontCapturedSaysSoBeforeAskingForAFormat) {
  MessageBoxPilot messages;
  {
    // The window is made while no font can be found, so its start-up capture fails. The empty
    // configuration is needed just for that moment, and later calls of Form() return the same
    // window with nothing captured.
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    Form();
  }
  // Would accept an export dialog that opened by mistake, so the test fails on Done() and does not
  // hang at that dialog.
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) { dialog.accept(); });
  Action("Export1")->trigger();
  EXPECT_FALSE(choose.Done()) << "no export dialog opens";
  // The first message comes from making the window and the second from the command. The pilot is
  // created before Form() so that it catches both.
  EXPECT_EQ(messages.Texts(),
            (QStringList{"Error: Could not load the font!", "Error: There is no captured font to export!"}));
  EXPECT_EQ(LogLines(Form()), QStringList{});
}

}  // namespace
