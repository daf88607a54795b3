// SPDX-License-Identifier: MIT
#include "About.h"
#include "Capture.h"
#include "FontDialog.h"
#include "FontFile.h"
#include "FontImage.h"
#include "FontSample.h"
#include "Glyphs.h"
#include "Main.h"

#include "AllocationSeam.h"
#include "EmptyFontConfig.h"
#include "FileBytes.h"
#include "FolderAtCommit.h"
#include "GlyphTables.h"
#include "TestFonts.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using MainWindowTest = FormTest;

TEST_F(MainWindowTest, StartupLogHoldsExactlyTheFourLoadLines) {
  // StartupLines is the baseline for this file: other tests compare with it to show that an action
  // logged nothing, or add the lines they expect.
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(MainWindowTest, StartupCaptureFillsTheTableAtSixteenBySixteen) {
  Form();
  // Goes through the whole table, so one code without a glyph or with another cell size is named
  // by its number.
  for (int code = 0; code < GlyphCount; ++code) {
    EXPECT_EQ(Glyphs[code].Width, 16) << code;
    EXPECT_EQ(Glyphs[code].Height, 16) << code;
    EXPECT_NE(Glyphs[code].Data, nullptr) << code;
  }
}

TEST_F(MainWindowTest, StartDirectoryIsTheWorkingDirectory) {
  // Called for its effect: building the form fills StartDirectory.
  Form();
  EXPECT_EQ(fs::path(StartDirectory), fs::current_path());
}

TEST_F(MainWindowTest, WorkingDirectoryTooLongForStartDirectoryLeavesItEmpty) {
  // Both names are 200 characters long, within the usual limit of 255 for one name, and together
  // they make a path of more than 400.
  fs::path deep = dir_.Path() / std::string(200, 'a') / std::string(200, 'b');
  fs::create_directories(deep);
  // The working directory belongs to the whole process. It is put back before the check, so a
  // failure cannot leave later tests in a folder that goes away with this one.
  const fs::path before = fs::current_path();
  fs::current_path(deep);
  Form();
  fs::current_path(before);
  // The result must be empty and not cut short, because a shortened path would name some other
  // folder.
  EXPECT_STREQ(StartDirectory, "");
}

TEST_F(MainWindowTest, FormKeepsTheDesignedNamesCaptionsAndShortcuts) {
  TForm1& form = Form();
  EXPECT_EQ(form.windowTitle(), QString::fromLatin1(ApplicationTitle));
  // The designed size and place are the frame's: offscreen, too, a window
  // gets a frame of its own.
  EXPECT_EQ(form.frameGeometry(), QRect(34, 61, 307, 298));
  // The frame includes the borders, so the window inside it has to be narrower than the designed
  // 307.
  EXPECT_LT(form.size().width(), 307);
  EXPECT_FALSE(form.windowIcon().isNull());
  // QFont::family() returns the name that was asked for, even where another installed face is
  // drawn in its place. The check on the memo's font works the same way.
  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);
  const auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.centralWidget(), memo);
  EXPECT_EQ(memo->font().family(), "Courier New");
  EXPECT_EQ(memo->font().pixelSize(), 13);

  const auto* file = form.findChild<QMenu*>(QStringLiteral("Program1"));
  const auto* help = form.findChild<QMenu*>(QStringLiteral("Help1"));
  ASSERT_NE(file, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(file->title(), "&File");
  EXPECT_EQ(help->title(), "&Help");
  const QList<QAction*> items = file->actions();
  // A separator is an action too, so four commands and one line make five.
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->objectName(), "Selectafonttodump1");
  EXPECT_EQ(items[0]->text(), "Select a &font to dump…");
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(items[1]->objectName(), "Savecurrentfonttoafile1");
  EXPECT_EQ(items[1]->text(), "&Save current font to a file…");
  EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(items[2]->objectName(), "Export1");
  EXPECT_EQ(items[2]->text(), "&Export…");
  EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(items[3]->objectName(), "N1");
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4]->objectName(), "Exit1");
  EXPECT_EQ(items[4]->text(), "E&xit");
  EXPECT_EQ(items[4]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  ASSERT_EQ(help->actions().size(), 1);
  EXPECT_EQ(help->actions()[0]->objectName(), "About1");
  EXPECT_EQ(help->actions()[0]->text(), "&About…");
}

// Combines the form fixture with a DialogShortcut parameter: the keys to press, the class of the
// dialog they should open and the name of the case.
class ShortcutTest : public MainWindowTest, public testing::WithParamInterface<DialogShortcut> {};

TEST_P(ShortcutTest, KeyOnTheWindowOpensItsCommandsDialog) {
  TForm1& form = Form();
  // DialogOpenedBy returns the class of the dialog that came up, so a shortcut tied to another
  // command fails by name.
  EXPECT_EQ(DialogOpenedBy(form, GetParam().Keys), GetParam().DialogClass);
  EXPECT_EQ(LogLines(form), StartupLines);
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, ShortcutTest, testing::ValuesIn(DialogShortcuts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, EveryWindowCarriesTheProgramsIcon) {
  TForm1& form = Form();
  // Equal images must have the same format as well as the same pixels, so both sides are converted
  // to one format first.
  const QImage picture = QImage(QStringLiteral(":/ui/MainIcon.xpm")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(picture.size(), QSize(32, 32));
  const auto shows = [&picture](const QWidget& window) {
    return window.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32) == picture;
  };
  EXPECT_TRUE(shows(form));
  EXPECT_TRUE(shows(form.Font1));
  // Neither this box nor the about box below has a parent or is given an icon here, so the icon
  // has to reach such windows by itself.
  QMessageBox box;
  EXPECT_TRUE(shows(box));
  TAboutBox about;
  EXPECT_TRUE(shows(about));
}

// Reuses the parameter of ShortcutTest under a suite name of its own. The key test above is not
// run again for the cases listed here.
class DialogPlacementTest : public ShortcutTest {};

TEST_P(DialogPlacementTest, DialogOpensCentredOnTheWindow) {
  TForm1& form = Form();
  // Moves the window away from its designed place, so a dialog set at a fixed spot for that place
  // would be found out.
  form.move(200, 100);
  QRect frame, screen;
  // The geometry is read while the dialog is on screen and kept in locals, because the dialog is
  // closed by the time of the checks.
  WhenModal<QDialog> dialog([&](QDialog& shown) {
    frame = shown.frameGeometry();
    screen = shown.screen()->availableGeometry();
    shown.reject();
  });
  Press(form, GetParam().Keys.key(), GetParam().Keys.keyboardModifiers());
  ASSERT_TRUE(dialog.Done());
  EXPECT_TRUE(screen.contains(frame));
  const QPoint offset = frame.center() - form.frameGeometry().center();
  // Halving odd and even sizes can put the centres one pixel apart each way, which adds up to a
  // Manhattan length of 2.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPlacementTest,
                         testing::Values(DialogShortcut{"FontDialog", Qt::CTRL | Qt::Key_F, "TFontDialog"},
                                         DialogShortcut{"SaveDialog", Qt::CTRL | Qt::Key_S, "QFileDialog"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The font dialog's sample says, before OK, that the capture would refuse a
// font, with the cell it would have needed.
TEST_F(MainWindowTest, FontDialogSaysWhenAFontIsTooLargeToDump) {
  Form();
  QString tooWide, tooTall, tooTallAndWide, fits;
  // One dialog goes through all four fonts, so the notice must also change and clear as the fields
  // change. The texts are collected here and checked after the dialog has closed.
  WhenModal<TFontDialog> look([&](TFontDialog& dialog) {
    const auto* sample = dialog.findChild<FontSample*>(QStringLiteral("SampleView"));
    Type(dialog, "FontEdit", "DejaVu Sans");
    Type(dialog, "SizeEdit", "44");
    tooWide = sample->Notice();
    Type(dialog, "SizeEdit", "48");
    tooTallAndWide = sample->Notice();
    Type(dialog, "SizeEdit", "24");
    fits = sample->Notice();
    Type(dialog, "FontEdit", "DejaVu Sans Mono");
    Type(dialog, "SizeEdit", "48");
    tooTall = sample->Notice();
    dialog.reject();
  });
  Action("Selectafonttodump1")->trigger();
  ASSERT_TRUE(look.Done());
  // The expected sizes come from MeasureCaptureCell with the same fonts, so they need not be fixed
  // here.
  const CaptureOutcome tall = MeasureCaptureCell(MakeFontInPoints("DejaVu Sans Mono", 48));
  ASSERT_EQ(tall.Status, CaptureStatus::CellTooTall);
  // This cell is too high but not too wide, which makes it the case for the message about height
  // alone.
  ASSERT_LE(tall.CellWidth, SurfaceSize);
  const CaptureOutcome both = MeasureCaptureCell(MakeFontInPoints("DejaVu Sans", 48));
  // The status names the height even when the width is over the limit as well. The message about
  // both therefore needs the measured width too, checked in the next line.
  ASSERT_EQ(both.Status, CaptureStatus::CellTooTall);
  ASSERT_GT(both.CellWidth, SurfaceSize);
  // The height of 72 is not objected to, so the limit itself is still allowed; the width of 80 is
  // what goes over it.
  EXPECT_EQ(tooWide, QString::fromUtf8("Too wide to dump: the cell would be 80 × 72 pixels, and it can be at most 72 wide."));
  EXPECT_EQ(tooTall, QString::fromUtf8("Too tall to dump: the cell would be %1 × %2 pixels, and it can be at most 72 high.")
                         .arg(tall.CellWidth)
                         .arg(tall.CellHeight));
  EXPECT_EQ(tooTallAndWide,
            QString::fromUtf8("Too tall and too wide to dump: the cell would be %1 × %2 pixels, and it can be at most "
                              "72 × 72.")
                .arg(both.CellWidth)
                .arg(both.CellHeight));
  EXPECT_EQ(fits, "");
  // Looking at fonts in the dialog and leaving it must capture nothing, so no line is added to the
  // log.
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(MainWindowTest, AltXReleasesTheTableAndClosesTheWindow) {
  TForm1& form = Form();
  // Releasing has to clear the entries and not just free their memory: the loop finds null data
  // and zero width in all of them.
  Press(form, Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(form.isVisible());
  for (const TGlyphEntry& entry : Glyphs) {
    EXPECT_EQ(entry.Data, nullptr);
    EXPECT_EQ(entry.Width, 0);
  }
}

TEST_F(MainWindowTest, ConfirmedFontsAppendFourLinesEachAndReplaceTheTable) {
  TForm1& form = Form();
  // The handler is prepared before the command, which does not come back until the font dialog has
  // closed.
  auto first = ChooseFont("DejaVu Sans Mono", "12");
  Action("Selectafonttodump1")->trigger();
  ASSERT_TRUE(first->Done());
  auto second = ChooseFont("Liberation Serif", "20");
  Action("Selectafonttodump1")->trigger();
  ASSERT_TRUE(second->Done());

  // Each confirmed font adds its four lines after what is already there, so the log ends with the
  // startup lines and eight more.
  const QStringList expected = StartupLines + QStringList{
      "//----------------------------", "Font data loaded successfully!", "Font Loaded: \"DejaVu Sans Mono\".",
      "Font Size  : \"12\".",           "//----------------------------", "Font data loaded successfully!",
      "Font Loaded: \"Liberation Serif\".", "Font Size  : \"20\"."};
  EXPECT_EQ(LogLines(form), expected);

  // The table holds exactly what a capture of the chosen font gives.
  const FontImage shown = SnapshotGlyphs();
  TFont chosen;
  chosen.Name = "Liberation Serif";
  chosen.SetSize(20);
  // The dialog's choice must equal a font built from just a name and a size, so no other property
  // may differ from the default.
  EXPECT_EQ(form.Font1.Font, chosen);
  ASSERT_EQ(CaptureGlyphs(chosen).Status, CaptureStatus::Captured);
  EXPECT_TRUE(TableIs(shown));
  // The startup cell is 16 high, so a higher one shows that the table was really replaced.
  EXPECT_GT(shown.CellHeight, 16);
}

TEST_F(MainWindowTest, CancellingTheFontDialogChangesNothing) {
  TForm1& form = Form();
  const FontImage before = SnapshotGlyphs();
  // A copy of the font, so it keeps the old values for the comparison whatever the dialog does.
  const TFont font = form.Font1.Font;
  WhenModal<TFontDialog> cancel([](TFontDialog& dialog) {
    // The fields are changed before the dialog is cancelled, so a dialog that wrote its choice
    // straight to the form would be caught.
    Type(dialog, "FontEdit", "Liberation Serif");
    Type(dialog, "SizeEdit", "20");
    dialog.reject();
  });
  Action("Selectafonttodump1")->trigger();
  ASSERT_TRUE(cancel.Done());
  EXPECT_EQ(LogLines(form), StartupLines);
  EXPECT_TRUE(TableIs(before));
  EXPECT_EQ(form.Font1.Font, font);
}

TEST_F(MainWindowTest, FontCommandOffersOnlyInstalledFacesFromSixToFortyEightPoints) {
  TForm1& form = Form();
  MessageBoxPilot messages;
  // A refused OK must leave the dialog open, since the next value is typed into the same one.
  // Sizes 49 and 5 lie just outside the limits 48 and 6, and the last attempt has a valid size
  // with a face that is not installed.
  WhenModal<TFontDialog> tryThem([](TFontDialog& dialog) {
    Type(dialog, "SizeEdit", "49");
    dialog.accept();
    Type(dialog, "SizeEdit", "5");
    dialog.accept();
    Type(dialog, "SizeEdit", "12");
    Type(dialog, "FontEdit", "MS Sans Serif");
    dialog.accept();
    dialog.reject();
  });
  Action("Selectafonttodump1")->trigger();
  ASSERT_TRUE(tryThem.Done());
  // Three refusals give three messages in the order of the attempts. The reject at the end adds
  // none.
  EXPECT_EQ(messages.Texts(), (QStringList{"Size must be between 6 and 48 points.", "Size must be between 6 and 48 points.",
                                           "There is no font with that name.\nChoose a font from the list of fonts."}));
  EXPECT_EQ(LogLines(form), StartupLines);
}

TEST_F(MainWindowTest, ExceptionInACommandReachesTheReportAndTheWindowKeepsWorking) {
  TForm1& form = Form();
  const FontImage before = SnapshotGlyphs();
  MessageBoxPilot messages;
  // At 48 points the cell is too high to capture. This failure is reported with the critical icon,
  // unlike the plain message for a cell that is too wide.
  auto tooTall = ChooseFont("DejaVu Sans", "48");
  Press(form, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(tooTall->Done());
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, "Scan line index out of range.");
  EXPECT_EQ(messages.Shown()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(TableIs(before));
  EXPECT_EQ(LogLines(form), StartupLines);

  // The same command has to work again after the failure, with no new window or restart in
  // between.
  auto fits = ChooseFont("DejaVu Sans", "12");
  Press(form, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(fits->Done());
  EXPECT_TRUE(form.isVisible());
  // Four startup lines and four for the font that fitted: the refused one left none.
  EXPECT_EQ(LogLines(form).size(), 8);
  EXPECT_EQ(LogLines(form).last(), "Font Size  : \"12\".");
}

// Each capture outcome the window has to put into words.
struct CaptureFailure {
  const char* Name;
  // The size decides which limit is met: 48 is too high, 44 too wide, and 12 fits, so that just
  // the memory can fail.
  int Points;
  int FailAllocation;  // -1: none
  const char* Message;
  QMessageBox::Icon Icon;
  bool ClosesTheWindow;
  int StoredCodes;  // entries left holding glyphs; -1: the previous table, untouched
};
void PrintTo(const CaptureFailure& value, std::ostream* out) { *out << value.Name; }

class CaptureFailureTest : public MainWindowTest, public testing::WithParamInterface<CaptureFailure> {};

TEST_P(CaptureFailureTest, ShowsItsMessageAndKeepsWhatItShould) {
  const CaptureFailure& failure = GetParam();
  // The form is built before the seam below, so the startup capture succeeds and none of its
  // allocations are counted.
  TForm1& form = Form();
  const FontImage before = SnapshotGlyphs();
  form.Font1.Font.Name = "DejaVu Sans";
  form.Font1.Font.SetSize(failure.Points);
  MessageBoxPilot messages;
  std::unique_ptr<AllocationSeam> seam;
  // Allocations are counted from 0, and the chosen one fails. The pointer keeps the seam alive
  // past the command, and without it memory works as usual.
  if (failure.FailAllocation >= 0) seam = std::make_unique<AllocationSeam>(failure.FailAllocation);
  WhenModal<TFontDialog> confirm([](TFontDialog& dialog) { dialog.accept(); });  // opens on Font1.Font

  Action("Selectafonttodump1")->trigger();

  ASSERT_TRUE(confirm.Done());
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, failure.Message);
  EXPECT_EQ(messages.Shown()[0].Icon, failure.Icon);
  // Running out of memory ends the program's window, while a font that does not fit leaves it
  // open.
  EXPECT_EQ(form.isVisible(), !failure.ClosesTheWindow);
  EXPECT_EQ(LogLines(form), StartupLines);
  if (failure.StoredCodes < 0) {
    EXPECT_TRUE(TableIs(before));
  } else {
    // Glyphs are stored in code order, so the entries before the failure hold data and the rest
    // are null. The previous table does not come back in this case.
    for (int code = 0; code < GlyphCount; ++code) EXPECT_EQ(Glyphs[code].Data != nullptr, code < failure.StoredCodes) << code;
  }
}

// Allocation 0 is the scratch memory and fails before the table is touched, hence -1. Glyph
// allocations follow from 1, so 1 + 65 is the one for code 65, and codes 0 to 64 remain: 65
// entries.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CaptureFailureTest,
    testing::Values(
        CaptureFailure{"CellTooTall", 48, -1, "Scan line index out of range.", QMessageBox::Critical, false, -1},
        CaptureFailure{"CellTooWide", 44, -1, "Error: Font is too wide to dump!", QMessageBox::NoIcon, false, -1},
        CaptureFailure{"ScratchOutOfMemory", 12, 0, "Fatal Error: Out of memory!", QMessageBox::NoIcon, true, -1},
        CaptureFailure{"GlyphOutOfMemory", 12, 1 + 65, "Fatal Error: Out of Memory...", QMessageBox::NoIcon, true, 65}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, FontThatCannotBeLoadedIsReportedAndTheTableKept) {
  TForm1& form = Form();
  const FontImage before = SnapshotGlyphs();
  MessageBoxPilot messages;
  {
    // The empty configuration is in force until this block ends. Active is checked first, as the
    // test would otherwise load a real font.
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    form.LoadFontData();
  }
  EXPECT_EQ(messages.Texts(), QStringList{"Error: Could not load the font!"});
  EXPECT_TRUE(TableIs(before));
  EXPECT_EQ(LogLines(form), StartupLines);
  EXPECT_TRUE(form.isVisible());
}

TEST_F(MainWindowTest, SaveDialogOpensEmptyInStartDirectoryWithTheFilterEveryTime) {
  TForm1& form = Form();
  // A complete save comes first, so the dialog has a name and a folder that it could wrongly
  // remember the second time.
  auto first = SaveAs((dir_.Path() / "first.bin").string());
  Action("Savecurrentfonttoafile1")->trigger();
  ASSERT_TRUE(first->Done());

  QString directory, typedName;
  QStringList filters;
  bool confirmsOverwrite = true;
  WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
    directory = dialog.directory().absolutePath();
    // fileNameEdit is the object name in Qt's own file dialog. A native dialog of the platform has
    // no such child widget.
    typedName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    filters = dialog.nameFilters();
    confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    dialog.reject();
  });
  Action("Savecurrentfonttoafile1")->trigger();
  ASSERT_TRUE(look.Done());
  EXPECT_EQ(directory, QString::fromLocal8Bit(StartDirectory));
  EXPECT_EQ(typedName, "");
  EXPECT_EQ(filters, QStringList{"All files ( *.* ) (*)"});
  EXPECT_FALSE(confirmsOverwrite);
  // The earlier save went to another folder, and the initial directory still has to be the start
  // directory.
  EXPECT_EQ(form.Save1.InitialDir, StartDirectory);
}

TEST_F(MainWindowTest, CancellingASaveWritesAndLogsNothing) {
  TForm1& form = Form();
  WhenModal<QFileDialog> cancel([this](QFileDialog& dialog) {
    // A name is already filled in when the dialog is cancelled, so nothing may be written on the
    // strength of the name alone.
    dialog.selectFile(QString::fromStdString((dir_.Path() / "unused.bin").string()));
    dialog.reject();
  });
  Action("Savecurrentfonttoafile1")->trigger();
  ASSERT_TRUE(cancel.Done());
  EXPECT_EQ(LogLines(form), StartupLines);
  EXPECT_FALSE(fs::exists(dir_.Path() / "unused.bin"));
}

TEST_F(MainWindowTest, SavedFileHoldsTheWritersBytesAndLogsThreeLines) {
  TForm1& form = Form();
  const fs::path path = dir_.Path() / "startup.bin";
  // Saves twice to one path. The second save must replace the file without asking, and the size
  // checked below shows that it did not append.
  for (int save = 0; save < 2; ++save) {
    auto confirm = SaveAs(path.string());
    Press(form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(confirm->Done());
  }
  const std::vector<std::uint8_t> bytes = BytesOf(ReadWholeFile(path));
  // 256 glyphs of 16 rows, with 16 pixels or 2 bytes to a row, make 256 * 16 * 2 = 8192 bytes.
  EXPECT_EQ(bytes.size(), 8192u);
  EXPECT_EQ(bytes, EncodeFontFile(SnapshotGlyphs()));
  const QStringList saved = {"//-------------------------------", "Font file was saved successfully!", " "};
  // Both saves log their three lines, the last of which is a single space.
  EXPECT_EQ(LogLines(form), StartupLines + saved + saved);
}

// Name does more than label the case: Target compares it to decide which obstacle to set up, so
// renaming a case changes what it tests.
struct SaveFailure {
  const char* Name;
  const char* Message;
};
void PrintTo(const SaveFailure& value, std::ostream* out) { *out << value.Name; }

class SaveFailureTest : public MainWindowTest, public testing::WithParamInterface<SaveFailure> {
protected:
  // A place the save must fail at, as the case names it.
  std::string Target() {
    // On Linux this device can be opened, but writing to it fails for lack of space. That leads to
    // the message about writing and not the one about opening.
    if (std::string(GetParam().Name) == "DeviceFull") return "/dev/full";
    if (std::string(GetParam().Name) == "TargetBecomesAFolder") {
      const std::string path = (dir_.Path() / "font.bin").string();
      // Kept in the fixture and not in a local, so it is still in place when the save runs after
      // this function has returned.
      folder_.emplace(path);
      return path;
    }
    if (std::string(GetParam().Name) == "PathTooLong") {
      // Both names are within the usual limit for a single name. It is the whole path, more than
      // 300 characters, that is too long.
      const fs::path deep = dir_.Path() / std::string(200, 'd');
      fs::create_directory(deep);
      return (deep / std::string(100, 'n')).string();
    }
    // Permission bits do not stop root; /sys refuses new files to everyone.
    const fs::path locked = dir_.Path() / "locked";
    fs::create_directory(locked);
    // The owner may read and enter the folder but not create files in it. The remaining case name,
    // UnwritableDirectory, ends up here.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Tries the folder out: if a file can be made despite the permissions, the process has rights
    // beyond them and the folder would not refuse the save.
    if (std::FILE* probe = std::fopen((locked / "probe").c_str(), "wb")) {
      std::fclose(probe);
      return "/sys/tarnby-test.bin";
    }
    return (locked / "font.bin").string();
  }

  // Stays empty except in the TargetBecomesAFolder case.
  std::optional<FolderAtCommit> folder_;
};

TEST_P(SaveFailureTest, ShowsItsMessageAndLogsNothing) {
  TForm1& form = Form();
  MessageBoxPilot messages;
  // Target runs here, before the command, so the obstacle exists by the time the path is given to
  // the dialog.
  auto confirm = SaveAs(Target());
  Action("Savecurrentfonttoafile1")->trigger();
  ASSERT_TRUE(confirm->Done());
  EXPECT_EQ(messages.Texts(), QStringList{GetParam().Message});
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Icon, QMessageBox::NoIcon);
  EXPECT_EQ(LogLines(form), StartupLines);
}

// The message depends on the step that fails. The first two targets can be opened and fail while
// writing or finishing, and the other two cannot be opened.
INSTANTIATE_TEST_SUITE_P(Targets, SaveFailureTest,
                         testing::Values(SaveFailure{"DeviceFull", "Error: Could not write the font file!"},
                                         SaveFailure{"TargetBecomesAFolder", "Error: Could not write the font file!"},
                                         SaveFailure{"UnwritableDirectory", "Error: Could not open file for saving!"},
                                         SaveFailure{"PathTooLong", "Error: Could not open file for saving!"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainWindowTest, SaveWithNoFontCapturedSaysSoAndKeepsTheFile) {
  const fs::path path = dir_.Path() / "kept.bin";
  ASSERT_TRUE(WriteWholeFile(path, "old contents"));
  MessageBoxPilot messages;
  {
    // The form is first built inside this block, so it is the startup capture that finds no fonts
    // and leaves the table empty.
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    Form();
  }
  // Fonts are available again by now, but nothing has been captured, so the save has to be refused
  // before its dialog opens.
  auto confirm = SaveAs(path.string());
  Press(Form(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(confirm->Done()) << "no path is asked for";
  // The first message comes from the startup capture and the second from the save, in that order.
  EXPECT_EQ(messages.Texts(),
            (QStringList{"Error: Could not load the font!", "Error: There is no captured font to save!"}));
  EXPECT_EQ(ReadWholeFile(path), "old contents");
  // Even the startup lines are absent, because a capture that fails logs nothing.
  EXPECT_EQ(LogLines(Form()), QStringList{});
}

TEST_F(MainWindowTest, AboutShowsTheSameBoxEachTimeWhileTheWindowTakesNoCommands) {
  TForm1& form = Form();
  TAboutBox about;
  // Gives the form a box that the test owns, so its address can be compared with that of the box
  // shown.
  form.UseAboutBox(about);
  for (int time = 0; time < 2; ++time) {
    TAboutBox* shown = nullptr;
    WhenModal<TAboutBox> dismiss([&](TAboutBox& box) {
      shown = &box;
      // The key goes to the main window while the box is modal. If it got through, a font dialog
      // would become the active modal widget, which the next line would notice.
      Press(form, Qt::Key_F, Qt::ControlModifier);  // must not reach the window
      EXPECT_EQ(QApplication::activeModalWidget(), &box);
      QTest::keyClick(&box, Qt::Key_Return);
    });
    Action("About1")->trigger();
    ASSERT_TRUE(dismiss.Done());
    // The same object is shown both times, and closing it merely hides it, so it is ready for the
    // next round.
    EXPECT_EQ(shown, &about);
    EXPECT_FALSE(about.isVisible());
  }
  EXPECT_EQ(LogLines(form), StartupLines);
}

}  // namespace
