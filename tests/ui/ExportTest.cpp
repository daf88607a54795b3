// SPDX-License-Identifier: MIT
#include "UiTestSupport.h"

#include "AllocationSeam.h"
#include "EmptyFontConfig.h"

#include "FileBytes.h"

#include "ExportDialog.h"
#include "ExportFormats.h"
#include "Layout.h"
#include "Main.h"
#include "FontImage.h"
#include "Subprocess.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const fs::path& path) { return BytesOf(ReadWholeFile(path)); }

int FormatIndex(const char* name) {
  const auto formats = ExportFormats();
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (std::string(formats[i].Name) == name) return static_cast<int>(i);
  return -1;
}

struct ExportCase {
  const char* Name;
  const char* Format;  // as ExportFormats() names it
  int Layout;
  bool TightCell;
  bool WidthTable;
  std::vector<std::string> DumpArguments;  // the same choice on tarnby-dump's command line
};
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
    Form().LoadFontData();
  }
  static inline const std::vector<std::string> ChosenFontArguments = {"-f", "DejaVu Sans Mono", "-s", "20", "--bold",
                                                                      "--script", "cyrillic"};
  static inline const QStringList ExportLines(const char* format, const fs::path& path) {
    return {"//-------------------------------", "Font was exported successfully!",
            QStringLiteral("Format: \"%1\".").arg(QString::fromUtf8(format)),
            QStringLiteral("File  : \"%1\".").arg(QString::fromStdString(path.string()))};
  }
};

class ExportFormatTest : public ExportTest, public testing::WithParamInterface<ExportCase> {};

TEST_P(ExportFormatTest, WritesTarnbyDumpsBytesAndLogsFormatAndPath) {
  const ExportCase& chosen = GetParam();
  const int format = FormatIndex(chosen.Format);
  ASSERT_GE(format, 0) << chosen.Format << " is not offered";
  CaptureChosenFont();
  const QStringList before = LogLines(Form());
  const FontImage table = SnapshotGlyphs();
  const fs::path path = dir_.Path() / "window.out";

  WhenModal<TExportDialog> choose([&](TExportDialog& dialog) {
    dialog.SetChoice({format, chosen.Layout, chosen.TightCell, chosen.WidthTable});
    dialog.accept();
  });
  auto save = SaveAs(path.string());
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  ASSERT_TRUE(save->Done());

  const fs::path dumped = dir_.Path() / "dump.out";
  std::vector<std::string> arguments = ChosenFontArguments;
  arguments.insert(arguments.end(), chosen.DumpArguments.begin(), chosen.DumpArguments.end());
  arguments.insert(arguments.end(), {"-o", dumped.string()});
  const ProgramRun run = RunProgram(TARNBY_DUMP_PROGRAM, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;

  EXPECT_TRUE(SameBytes(Bytes(dumped), Bytes(path))) << "tarnby-dump first, the window second";
  EXPECT_FALSE(Bytes(path).empty());
  EXPECT_EQ(LogLines(Form()), before + ExportLines(chosen.Format, path));
  EXPECT_EQ(SnapshotGlyphs(), table) << "the table the window shows and saves is as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormatTest,
    testing::Values(
        ExportCase{"Headerless", "Headerless file", 0, false, false, {"--format", "bin"}},
        ExportCase{"HeaderlessRows", "Headerless file", 1, false, false, {"--layout", "rows"}},
        ExportCase{"HeaderlessPagesTight", "Headerless file", 3, true, false, {"--layout", "pages", "--cell", "tight"}},
        ExportCase{"HeaderlessColumns", "Headerless file", 5, false, false, {"--layout", "columns"}},
        ExportCase{"CArray", "C array", 0, false, false, {"--format", "c"}},
        ExportCase{"CArrayRowsLsbWithWidths", "C array", 2, false, true, {"--format", "c", "--layout", "rows-lsb", "--widths"}},
        ExportCase{"CArrayTightPagesMsbWithWidths", "C array", 4, true, true,
                   {"--format", "c", "--layout", "pages-msb", "--cell", "tight", "--widths"}},
        ExportCase{"Bdf", "BDF", 0, false, false, {"--format", "bdf"}},
        ExportCase{"Psf2Tight", "PSF2", 0, true, false, {"--format", "psf", "--cell", "tight"}},
        ExportCase{"GfxHeader", "Adafruit GFX header", 0, false, false, {"--format", "gfx"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportTest, DialogOffersEveryFormatAndDisablesWhatAFormatLacks) {
  TExportDialog dialog(&Form());
  auto* formats = dialog.findChild<QComboBox*>(QStringLiteral("FormatBox"));
  auto* layouts = dialog.findChild<QComboBox*>(QStringLiteral("LayoutBox"));
  auto* tight = dialog.findChild<QCheckBox*>(QStringLiteral("TightCellBox"));
  auto* widths = dialog.findChild<QCheckBox*>(QStringLiteral("WidthTableBox"));
  ASSERT_TRUE(formats && layouts && tight && widths);
  ASSERT_EQ(formats->count(), static_cast<int>(ExportFormats().size()));
  for (int i = 0; i < formats->count(); ++i) {
    const ExportFormat& format = ExportFormats()[static_cast<std::size_t>(i)];
    EXPECT_EQ(formats->itemText(i), QString::fromUtf8(format.Name));
    dialog.SetChoice({i, 0, true, true});
    EXPECT_EQ(layouts->isEnabled(), format.HasLayout) << format.Name;
    EXPECT_EQ(layouts->count(), static_cast<int>(Layouts().size())) << format.Name;
    EXPECT_EQ(tight->isEnabled(), format.HasTightCell) << format.Name;
    EXPECT_EQ(widths->isEnabled(), format.HasWidthTable) << format.Name;
    const ExportChoice choice = dialog.Choice();
    EXPECT_EQ(choice.Format, i);
    EXPECT_EQ(choice.TightCell, format.HasTightCell) << "an option the format lacks is never chosen";
    EXPECT_EQ(choice.WidthTable, format.HasWidthTable);
  }
}

TEST_F(ExportTest, ReopensOnTheLastChoice) {
  const int last = static_cast<int>(ExportFormats().size()) - 1;
  WhenModal<TExportDialog> first([&](TExportDialog& dialog) {
    dialog.SetChoice({last, 0, false, false});
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(first.Done());
  WhenModal<TExportDialog> second([&](TExportDialog& dialog) {
    EXPECT_EQ(dialog.Choice().Format, 0) << "a cancelled choice is not kept";
    dialog.SetChoice({last, 0, false, false});
    dialog.accept();
  });
  WhenModal<QFileDialog> cancel([](QFileDialog& dialog) { dialog.reject(); });
  Action("Export1")->trigger();
  ASSERT_TRUE(cancel.Done());
  int reopened = -1;
  WhenModal<TExportDialog> third([&](TExportDialog& dialog) {
    reopened = dialog.Choice().Format;
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(third.Done());
  EXPECT_EQ(reopened, last);
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(ExportTest, SaveDialogSuggestsTheFormatsFileAndAsksBeforeReplacing) {
  QString suggested;
  QStringList filters;
  bool confirms = false;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) { dialog.accept(); });
  WhenModal<QFileDialog> look([&](QFileDialog& dialog) {
    suggested = dialog.selectedFiles().value(0);
    filters = dialog.nameFilters();
    confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
    dialog.reject();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(look.Done());
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("/font") + ExportFormats()[0].Extension)) << suggested.toStdString();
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
  ASSERT_TRUE(save->Done());
  EXPECT_EQ(messages.Texts(), QStringList{"Error: Could not open file for saving!"});
  EXPECT_EQ(LogLines(Form()), StartupLines);
}

TEST_F(ExportTest, FormatThatCannotHoldTheTableSaysWhyBeforeAskingForAPath) {
  CaptureChosenFont();  // 32 pixels wide; PSF1 holds 8
  const QStringList before = LogLines(Form());
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({FormatIndex("PSF1"), 0, false, false});
    dialog.accept();
  });
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith("Error: The font cannot be exported as PSF1: "))
      << messages.Texts()[0].toStdString();
  EXPECT_EQ(LogLines(Form()), before);

  std::vector<std::string> arguments = ChosenFontArguments;
  arguments.insert(arguments.end(), {"--format", "psf1", "-o", (dir_.Path() / "dump.psf").string()});
  EXPECT_EQ(RunProgram(TARNBY_DUMP_PROGRAM, arguments).Status, 1) << "tarnby-dump refuses it too";
}

TEST_F(ExportTest, TightCellThatRunsOutOfMemoryIsReportedAndTheTableKept) {
  CaptureChosenFont();
  const FontImage before = SnapshotGlyphs();
  MessageBoxPilot messages;
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) {
    dialog.SetChoice({0, 0, true, false});
    dialog.accept();
  });
  {
    const AllocationSeam seam(1 + 0x41);  // the scratch buffer, then codes 0..0x40
    Action("Export1")->trigger();
    EXPECT_EQ(seam.Live(), 0) << "the glyphs the tight cell stored are released";
    EXPECT_EQ(seam.Calls(), 2 + 0x41);
  }
  ASSERT_TRUE(choose.Done());
  EXPECT_EQ(messages.Texts(), QStringList{"Error: Not enough memory for the tight cell!"});
  EXPECT_EQ(SnapshotGlyphs(), before);
  EXPECT_EQ(LogLines(Form()).size(), StartupLines.size() + 4) << "the chosen font's load lines only";
}

TEST_F(ExportTest, WithNoFontCapturedSaysSoAndWritesNothing) {
  MessageBoxPilot messages;
  {
    const EmptyFontConfig noFonts;
    ASSERT_TRUE(noFonts.Active());
    Form();
  }
  WhenModal<TExportDialog> choose([](TExportDialog& dialog) { dialog.accept(); });
  Action("Export1")->trigger();
  ASSERT_TRUE(choose.Done());
  EXPECT_EQ(messages.Texts(),
            (QStringList{"Error: Could not load the font!", "Error: There is no captured font to export!"}));
  EXPECT_EQ(LogLines(Form()), QStringList{});
}

}  // namespace
