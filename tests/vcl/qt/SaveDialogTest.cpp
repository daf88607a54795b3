// SPDX-License-Identifier: MIT
#include "SaveDialog.h"

#include "TempDir.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks how a VCL filter string becomes Qt name filters, and how TSaveDialog sets up and reads
// the QFileDialog that Execute() runs. A FilterCase pairs one filter string with the list expected
// from it. Execute() blocks until its dialog closes, so each SaveDialogTest first sets up a
// WhenModal callback, which inspects the open dialog, then accepts or rejects it, and hands its
// findings out through captured locals. Those tests work in a temporary directory that serves as
// InitialDir.
struct FilterCase {
  const char* Name;
  const char* Filter;
  QStringList Expected;
};
void PrintTo(const FilterCase& value, std::ostream* out) { *out << value.Name; }

class FilterTranslationTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTranslationTest, BecomesQtNameFilters) {
  EXPECT_EQ(NameFiltersFromFilter(GetParam().Filter), GetParam().Expected);
}

// Descriptions and patterns alternate between the bars. Semicolons become spaces, and "*.*"
// becomes "*", because Qt takes the dot literally and would leave out names without one. A last
// description with no pattern after it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterTranslationTest,
    testing::Values(FilterCase{"AllFiles", "All files ( *.* )|*.*", {"All files ( *.* ) (*)"}},
                    FilterCase{"SeveralEntries", "Fonts|*.bin;*.fnt|All|*.*", {"Fonts (*.bin *.fnt)", "All (*)"}},
                    FilterCase{"Empty", "", {}},
                    FilterCase{"DescriptionWithoutPattern", "Fonts|*.bin|Orphan", {"Fonts (*.bin)"}}),
    [](const auto& info) { return std::string(info.param.Name); });

class SaveDialogTest : public testing::Test {
protected:
  void SetUp() override {
    save_.InitialDir = dir_.Path().string();
    save_.Filter = "All files ( *.* )|*.*";
  }

  const TempDir dir_;
  TSaveDialog save_;
};

TEST_F(SaveDialogTest, ConfirmedPathLandsInFileName) {
  const std::string path = (dir_.Path() / "font.bin").string();
  WhenModal<QFileDialog> confirm([&path](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // The tests below look up child widgets and models inside the dialog, which only Qt's own
    // dialog has.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog hides its override
  });
  ASSERT_TRUE(save_.Execute());
  EXPECT_EQ(save_.FileName, path);
}

TEST_F(SaveDialogTest, CancelledDialogLeavesFileNameAlone) {
  save_.FileName = "kept.bin";
  WhenModal<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(save_.Execute());
  EXPECT_EQ(save_.FileName, "kept.bin");
}

TEST_F(SaveDialogTest, ExistingFileIsReplacedWithoutAQuestionUnlessAsked) {
  // The stream is a temporary, closed at the end of the statement, so the file is on disk before
  // the dialog opens.
  std::ofstream(dir_.Path() / "old.bin") << "old";
  for (bool prompt : {false, true}) {
    save_.Options = prompt ? TOpenOptions{ofHideReadOnly, ofOverwritePrompt} : TOpenOptions{ofHideReadOnly};
    // Starts as the wrong answer, so the check fails if the callback never ran.
    bool asks = !prompt;
    WhenModal<QFileDialog> look([&asks](QFileDialog& dialog) {
      // The option is a negative one: Qt asks when it is not set.
      asks = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
      dialog.reject();
    });
    (void)save_.Execute();
    EXPECT_EQ(asks, prompt);
  }
}

TEST_F(SaveDialogTest, AllFilesOffersNamesWithoutADot) {
  // "README" tells the two patterns apart: "*" matches it, while a literal "*.*" would not.
  std::ofstream(dir_.Path() / "README") << "x";
  std::ofstream(dir_.Path() / "font.bin") << "x";
  bool dotlessEnabled = false, dottedEnabled = false;
  WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The model lists the directory on a thread of its own.
    const QString readme = QString::fromStdString((dir_.Path() / "README").string());
    const QString font = QString::fromStdString((dir_.Path() / "font.bin").string());
    QDeadlineTimer deadline(5000);
    // The listing reaches the model through the event loop, so events must be handled while
    // waiting; merely sleeping would never see it arrive. After five seconds the loop gives up and
    // the flags below stay false.
    while ((!model->index(readme).isValid() || !model->index(font).isValid()) && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    dotlessEnabled = model->index(readme).isValid() && (model->flags(model->index(readme)) & Qt::ItemIsEnabled);
    dottedEnabled = model->index(font).isValid() && (model->flags(model->index(font)) & Qt::ItemIsEnabled);
    dialog.reject();
  });
  (void)save_.Execute();
  ASSERT_TRUE(look.Done());
  EXPECT_TRUE(dotlessEnabled);
  EXPECT_TRUE(dottedEnabled);
}

// The model lists the directory on a thread of its own.
bool WaitForListing(QFileDialog& dialog, const std::filesystem::path& file) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (model == nullptr) return false;
  const QString path = QString::fromStdString(file.string());
  QDeadlineTimer deadline(5000);
  while (!model->index(path).isValid() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // One more round lets the view react to the rows that have just arrived before its columns are
  // measured.
  QCoreApplication::processEvents();
  // Asked again because the loop may also have ended at the deadline.
  return model->index(path).isValid();
}

TEST_F(SaveDialogTest, DetailColumnsAreWideEnoughForWhatTheyShow) {
  const std::filesystem::path font = dir_.Path() / "a font of some length.bin";
  // A long name and a size of six digits give the columns something wide to show.
  std::ofstream(font) << std::string(147'000, 'x');
  std::ofstream(dir_.Path() / "notes.txt") << "x";
  std::vector<int> shortfall;
  WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    ASSERT_TRUE(WaitForListing(dialog, font));
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // The difference is the width wanted less the width given: 120 wanted in a column of 150 gives
    // -30 and passes, while a positive number means cut-off text. The cast is needed because
    // QTreeView makes sizeHintForColumn protected, while its base class has it public.
    for (int column = 0; column < view->header()->count(); ++column)
      shortfall.push_back(static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column) - view->header()->sectionSize(column));
    dialog.reject();
  });
  (void)save_.Execute();
  ASSERT_TRUE(look.Done());
  // QFileSystemModel has four columns: name, size, type and date. The check also keeps the loop
  // below within the vector.
  ASSERT_EQ(shortfall.size(), 4u);
  for (int column = 0; column < 4; ++column) EXPECT_LE(shortfall[column], 0) << "column " << column;
}

TEST_F(SaveDialogTest, OpensCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(200, 150, 400, 300);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QRect frame;
  WhenModal<QFileDialog> look([&frame](QFileDialog& dialog) {
    frame = dialog.frameGeometry();
    dialog.reject();
  });
  (void)save_.Execute(&owner);
  ASSERT_TRUE(look.Done());
  const QPoint offset = frame.center() - owner.frameGeometry().center();
  // Allows for the rounding of both centres to whole pixels.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

}  // namespace
