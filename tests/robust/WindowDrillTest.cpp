// SPDX-License-Identifier: MIT
#include "FontDialog.h"
#include "FontFile.h"
#include "FontImage.h"
#include "Glyphs.h"
#include "Main.h"

#include "FileBytes.h"
#include "FileModes.h"
#include "GlyphTables.h"
#include "PrivateFonts.h"
#include "TestFonts.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fault drills through the window's own commands, as a user meets them.
class WindowDrill : public FormTest {
protected:
  // ASSERT can only be used in a function returning void, and its failure leaves this helper, not
  // the test that called it. A modal dialog opened by the command runs inside trigger(), so
  // whatever is to answer it must be set up before the call.
  void Trigger(const char* action) {
    QAction* command = Action(action);
    ASSERT_NE(command, nullptr) << action;
    command->trigger();
  }
};

// Gives the rows of the dialog's list in order, or an empty list when the dialog has no FontList.
QStringList FamiliesOffered(QWidget& dialog) {
  QStringList names;
  if (auto* list = dialog.findChild<QListWidget*>(QStringLiteral("FontList")))
    for (int row = 0; row < list->count(); ++row) names += list->item(row)->text();
  return names;
}

// A drawable face, one whose glyphs are damaged, which fontconfig still reads
// and so is offered, and one that fontconfig cannot read at all.
TEST_F(WindowDrill, FontDialogOffersTheFacesFontconfigReadsAndADamagedOneDrawsBlank) {
  PrivateFontFolder folder;
  std::string junk = RenamedLiberationMono("Tarnbytest Junk");
  SfntTable glyf;
  ASSERT_TRUE(FindTable(junk, "glyf", glyf));
  // Only the bytes of the glyf table are overwritten. The table directory and the names outside
  // that range stay as they were, which is why the face can still be listed under its family.
  std::fill_n(junk.begin() + static_cast<std::ptrdiff_t>(glyf.Offset), glyf.Length, '\xFF');
  ASSERT_TRUE(folder.Add("Tarnbytest Good.ttf", RenamedLiberationMono("Tarnbytest Good")));
  ASSERT_TRUE(folder.Add("Tarnbytest Junk.ttf", junk));
  ASSERT_TRUE(folder.Add("Tarnbytest Void.ttf", std::string(4096, '\0')));
  ASSERT_TRUE(folder.Install());
  TForm1& form = Form();

  // Filled inside the callback and checked after the command, because the dialog is only at hand
  // while the callback runs.
  QStringList offered;
  QStringList refusals;
  WhenModal<TFontDialog> choose([&](TFontDialog& dialog) {
    offered = FamiliesOffered(dialog);
    Type(dialog, "FontEdit", "Tarnbytest Junk");
    Type(dialog, "SizeEdit", "12");
    // Must exist before accept(), so that a message box raised by accepting the dialog is answered
    // and recorded instead of waiting for a user.
    MessageBoxPilot messages;
    dialog.accept();
    refusals = messages.Texts();
  });
  Trigger("Selectafonttodump1");

  // Stops here if the callback never ran: offered would then be empty, and the check that the
  // unreadable face is absent would pass without proving anything.
  ASSERT_TRUE(choose.Done());
  EXPECT_TRUE(offered.contains("Tarnbytest Good"));
  EXPECT_TRUE(offered.contains("Tarnbytest Junk"));
  EXPECT_FALSE(offered.contains("Tarnbytest Void"));
  EXPECT_TRUE(refusals.isEmpty()) << refusals.join("; ").toStdString();
  EXPECT_TRUE(LogLines(form).contains("Font Loaded: \"Tarnbytest Junk\".")) << LogLines(form).join("\n").toStdString();
  const FontImage table = SnapshotGlyphs();
  // The full glyph count and the non-empty pixels rule out an empty table, for which the count of
  // set pixels below would also be 0.
  EXPECT_EQ(table.Codes, GlyphCount);
  EXPECT_FALSE(table.Pixels.empty());
  EXPECT_EQ(std::count(table.Pixels.begin(), table.Pixels.end(), 1), 0) << "every glyph is blank";
}

// Offered, as its one colour strike loads; too tall at every size.
TEST_F(WindowDrill, ColourEmojiFaceGoesToTheExceptionReportAndTheTableIsKept) {
  if (!fs::exists(NotoColorEmojiFile)) GTEST_SKIP() << NotoColorEmojiFile << " is missing (fonts-noto-color-emoji)";
  PrivateFontFolder folder;
  ASSERT_TRUE(folder.Link("NotoColorEmoji.ttf", NotoColorEmojiFile));
  ASSERT_TRUE(folder.Install());
  TForm1& form = Form();
  // Taken once the window is open, so it holds the start-up capture that the failed one must leave
  // in place.
  const FontImage before = SnapshotGlyphs();

  MessageBoxPilot messages;
  const auto choose = ChooseFont("Noto Color Emoji", "12");
  Trigger("Selectafonttodump1");

  ASSERT_TRUE(choose->Done());
  // An ASSERT, because the next lines index the first message.
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, "Scan line index out of range.");
  EXPECT_EQ(messages.Shown()[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(LogLines(form), StartupLines);
  EXPECT_TRUE(TableIs(before));
}

// A configuration that draws the start-up font in the emoji face: the window
// opens with no table, and a save must not empty the file it is pointed at.
TEST_F(WindowDrill, StartupFontTooTallLeavesNothingToSaveAndTheFileKept) {
  if (!fs::exists(NotoColorEmojiFile)) GTEST_SKIP() << NotoColorEmojiFile << " is missing (fonts-noto-color-emoji)";
  PrivateFontFolder folder;
  ASSERT_TRUE(folder.Link("NotoColorEmoji.ttf", NotoColorEmojiFile));
  // The rule puts the emoji family ahead of the requested MS Sans Serif, and the strong binding
  // makes that family count as if it had been asked for by name. A request for the start-up font
  // therefore resolves to the emoji face.
  ASSERT_TRUE(folder.Install(R"(<match target="pattern">
      <test name="family"><string>MS Sans Serif</string></test>
      <edit name="family" mode="prepend" binding="strong"><string>Noto Color Emoji</string></edit>
    </match>)"));
  const fs::path path = dir_.Path() / "font.bin";
  ASSERT_TRUE(WriteWholeFile(path, "old contents"));

  // Created before the form, because the capture that fails runs as the window opens and its
  // message box has to be answered then.
  MessageBoxPilot messages;
  TForm1& form = Form();
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].Text, "Scan line index out of range.");
  EXPECT_EQ(messages.Shown()[0].Icon, QMessageBox::Critical);

  // Armed although no dialog is expected. If one did open, it would be confirmed with the existing
  // file, so the test would fail on its checks instead of hanging.
  WhenModal<QFileDialog> confirm([&path](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(path.string()));
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog&>(dialog).accept();
  });
  Trigger("Savecurrentfonttoafile1");
  EXPECT_FALSE(confirm.Done()) << "no path is asked for";
  // The pilot has been listening since before the window opened, so the start-up message comes
  // first and the refusal to save second.
  EXPECT_EQ(messages.Texts(), (QStringList{"Scan line index out of range.", "Error: There is no captured font to save!"}));
  EXPECT_EQ(ReadWholeFile(path), "old contents");
  EXPECT_EQ(LogLines(form), QStringList{});
}

// One save through the file dialog. In each row either Message or Written is null: a refused save
// names its message, a successful one names the file to compare.
struct SaveTarget {
  const char* Name;
  // Lays out the folder and gives the path the user confirms.
  std::function<fs::path(const fs::path&)> Before;
  // What happens after the dialog has the path and before the write.
  std::function<void(const fs::path&)> WhileConfirming;
  // Set where the refusal depends on the file's mode, so only that case is skipped when modes
  // cannot be made to bind.
  bool NeedsFileModes;
  const char* Message;  // null: the save succeeds
  const char* Written;  // the file that then holds the table, under the folder
};
void PrintTo(const SaveTarget& value, std::ostream* out) { *out << value.Name; }

class SaveByWindow : public WindowDrill, public testing::WithParamInterface<SaveTarget> {};

TEST_P(SaveByWindow, EndsWithItsMessageOrSavesWhereTheLinksLead) {
  const SaveTarget& target = GetParam();
  TForm1& form = Form();
  // Encoded after the form is open, as the table to be saved is the one captured at start-up.
  const std::vector<std::uint8_t> encoded = EncodeFontFile(SnapshotGlyphs());
  const fs::path path = target.Before(dir_.Path());
  std::vector<std::uint8_t> old;
  // Stays empty when the path leads to no regular file, as with the removed directory or a link
  // whose target does not exist yet; the comparison with the old content is then skipped.
  if (fs::is_regular_file(path)) old = BytesOf(ReadWholeFile(path));
  FileModesBind modes;
  if (target.NeedsFileModes && !modes.Holds()) GTEST_SKIP() << "file modes cannot be made to bind for this process";

  // Starts after the form has opened, so the texts compared below belong to the save alone.
  MessageBoxPilot messages;
  WhenModal<QFileDialog> confirm([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(path.string()));
    // The path is already selected and the dialog not yet accepted, so the folder changes between
    // the choice and the write. A row that gives nullptr leaves this function empty, and calling
    // an empty std::function would throw.
    if (target.WhileConfirming) target.WhileConfirming(dir_.Path());
    static_cast<QDialog&>(dialog).accept();  // QFileDialog hides its override
  });
  Trigger("Savecurrentfonttoafile1");
  ASSERT_TRUE(confirm.Done());

  if (target.Message != nullptr) {
    EXPECT_EQ(messages.Texts(), QStringList{target.Message});
    // A refused save adds nothing to the log, which still ends with the start-up capture.
    EXPECT_EQ(LogLines(form), StartupLines);
    if (!old.empty()) {
      EXPECT_EQ(BytesOf(ReadWholeFile(path)), old) << "the old file is kept";
    }
  } else {
    EXPECT_TRUE(messages.Texts().isEmpty());
    const QStringList saved = {"//-------------------------------", "Font file was saved successfully!", " "};
    EXPECT_EQ(LogLines(form), StartupLines + saved);
    EXPECT_EQ(BytesOf(ReadWholeFile(dir_.Path() / target.Written)), encoded);
    // The link may be the folder or the file itself: "linked" is the parent in one row and
    // font.bin the link in the other. Either must still be a link after the save.
    EXPECT_TRUE(fs::is_symlink(path.parent_path()) || fs::is_symlink(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveByWindow,
    testing::Values(
        SaveTarget{"DirectoryRemovedBeforeTheWrite",
                   [](const fs::path& dir) {
                     // The folder has to exist while the path is chosen; removing it afterwards
                     // leaves the write with no directory to create the file in.
                     fs::create_directory(dir / "chosen");
                     return dir / "chosen" / "font.bin";
                   },
                   [](const fs::path& dir) { fs::remove_all(dir / "chosen"); }, false,
                   "Error: Could not open file for saving!", nullptr},
        SaveTarget{"ReadOnlyFile",
                   [](const fs::path& dir) {
                     const fs::path file = dir / "font.bin";
                     std::FILE* out = std::fopen(file.c_str(), "wb");
                     if (out != nullptr) {
                       std::fputs("old contents", out);
                       std::fclose(out);
                     }
                     // Comes after the content is written and the file closed, since the mode
                     // refuses later opens for writing.
                     chmod(file.c_str(), 0444);
                     return file;
                   },
                   nullptr, true, "Error: Could not open file for saving!", nullptr},
        SaveTarget{"PathThroughALinkedDirectory",
                   [](const fs::path& dir) {
                     fs::create_directory(dir / "real");
                     fs::create_directory_symlink("real", dir / "linked");
                     return dir / "linked" / "font.bin";
                   },
                   nullptr, false, nullptr, "real/font.bin"},
        SaveTarget{"LinkToAFile",
                   [](const fs::path& dir) {
                     fs::create_directory(dir / "real");
                     // The link dangles until the save, which must create real/font.bin through
                     // it.
                     fs::create_symlink("real/font.bin", dir / "font.bin");
                     return dir / "font.bin";
                   },
                   nullptr, false, nullptr, "real/font.bin"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
