// SPDX-License-Identifier: MIT
#include "Main.h"

#include "About.h"
#include "BitmapPixels.h"
#include "Capture.h"
#include "CharacterSet.h"
#include "CommandGuard.h"
#include "ExportChoice.h"
#include "ExportDialog.h"
#include "FontCheck.h"
#include "FontFile.h"
#include "FormDesign.h"
#include "Glyphs.h"
#include "OutputFormats.h"
#include "Resources.h"
#include "SafeFile.h"
#include "WindowFrame.h"
#include "ui_Main.h"

#include <QCloseEvent>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

char StartDirectory[StartDirectorySize];

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), Font1(this), ui_(std::make_unique<Ui::TForm1>()) {
  InitUiResources();
  ui_->setupUi(this);
  // uic applies only the designed size of a window; its place is set here.
  move(34, 61);
  // The designed size is the outer one, the window manager's frame included.
  KeepFrameSize(*this, size());
  SetFontHeight(*this, FormFontHeight);
  SetFontHeight(*ui_->Memo1, MemoFontHeight, QFont::TypeWriter);

  // Font1's design settings: the start-up font is TFont's own default.
  Font1.Options = {fdEffects};
  Font1.MinFontSize = MinPointSize;
  Font1.MaxFontSize = MaxPointSize;
  // The dialog says so before OK when the capture would refuse a font.
  Font1.CheckFont = &CaptureProblem;

  ConnectCommand(ui_->Selectafonttodump1, this, &TForm1::Selectafonttodump1Click);
  ConnectCommand(ui_->Savecurrentfonttoafile1, this, &TForm1::Savecurrentfonttoafile1Click);
  ConnectCommand(ui_->Export1, this, &TForm1::Export1Click);
  ConnectCommand(ui_->Exit1, this, &TForm1::Exit1Click);
  ConnectCommand(ui_->About1, this, &TForm1::About1Click);
  ConnectCommand(ui_->Glyphtable1, this, &TForm1::Glyphtable1Click);

  RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted())
    if (TApplication* application = TApplication::Instance()) application->Terminate();
}

void TForm1::Log(const QString& line) { ui_->Memo1->appendPlainText(line); }

void TForm1::FormCreate() {
  if (getcwd(StartDirectory, sizeof StartDirectory) == nullptr) StartDirectory[0] = '\0';
  ui_->Memo1->clear();
  LoadFontData();
}

// What the select command sets before it shows the dialog; the capture sets
// it again, so the dialog opens the same whichever command came first.
void TForm1::ApplyFontDialogLimits() {
  Font1.Options.Include(fdForceFontExist);
  Font1.Options.Include(fdLimitSize);
  Font1.MaxFontSize = MaxPointSize;
  Font1.MinFontSize = MinPointSize;
}

void TForm1::LoadFontData() {
  ApplyFontDialogLimits();

  const CaptureOutcome outcome = CaptureGlyphs(Font1.Font);
  ShowCapture(outcome);
  switch (outcome.Status) {
    case CaptureStatus::Captured:
      Log(QStringLiteral("//----------------------------"));
      Log(QStringLiteral("Font data loaded successfully!"));
      Log(QStringLiteral("Font Loaded: \"%1\".").arg(QString::fromStdString(Font1.Font.Name)));
      Log(QStringLiteral("Font Size  : \"%1\".").arg(std::abs(Font1.Font.Size())));
      return;
    case CaptureStatus::CellTooTall:
      throw EInvalidGraphicOperation(ScanLineOutOfRange);
    case CaptureStatus::CellTooWide:
      ShowMessage(QStringLiteral("Error: Font is too wide to dump!"));
      return;
    case CaptureStatus::ScratchOutOfMemory:
      ShowMessage(QStringLiteral("Fatal Error: Out of memory!"));
      close();
      return;
    case CaptureStatus::GlyphOutOfMemory:
      ShowMessage(QStringLiteral("Fatal Error: Out of Memory..."));
      close();
      return;
    case CaptureStatus::FontUnavailable:
    case CaptureStatus::NoCharacters:  // a set is never asked for here
    case CaptureStatus::BadDepth:      // nor a depth
      ShowMessage(QStringLiteral("Error: Could not load the font!"));
      return;
  }
}

void TForm1::Selectafonttodump1Click() {
  ApplyFontDialogLimits();
  if (Font1.Execute()) LoadFontData();
}

void TForm1::Savecurrentfonttoafile1Click() {
  // Without a capture the file would be empty, and it would replace one.
  if (!captured_.Known) {
    ShowMessage(QStringLiteral("Error: There is no captured font to save!"));
    return;
  }
  Save1.InitialDir = StartDirectory;
  Save1.FileName.clear();
  Save1.Filter = "All files ( *.* )|*.*";
  if (!Save1.Execute(this)) return;

  if (const SaveStatus status = WriteFontFile(Save1.FileName, SnapshotGlyphs()); status != SaveStatus::Saved) {
    ShowSaveFailure(status);
    return;
  }
  Log(QStringLiteral("//-------------------------------"));
  Log(QStringLiteral("Font file was saved successfully!"));
  Log(QStringLiteral(" "));
}

// The save and the export say the same when the file cannot be written.
void TForm1::ShowSaveFailure(SaveStatus status) {
  switch (status) {
    case SaveStatus::Saved: return;
    case SaveStatus::CouldNotOpen: ShowMessage(QStringLiteral("Error: Could not open file for saving!")); return;
    case SaveStatus::CouldNotWrite: ShowMessage(QStringLiteral("Error: Could not write the font file!")); return;
  }
}

namespace {

QString FaceName(const ResolvedFace& face) { return QString::fromStdString(face.Family + " " + face.StyleName); }

// The characters an export asks for: none for the 256 codes; for "all",
// those the face maps. Failure says why they cannot be had.
struct ExportCharacters {
  std::optional<std::vector<char32_t>> Set;
  QString Failure;
};

ExportCharacters ChosenCharacters(const TFont& font, const ExportChoice& choice) {
  ExportCharacters chosen;
  if (choice.Characters.empty()) return chosen;
  // The dialog has refused a set --chars refuses; this is the same check.
  if (const std::string fault = CharactersFault(choice); !fault.empty()) {
    chosen.Failure = QStringLiteral("Error: %1!").arg(QString::fromStdString(fault));
    return chosen;
  }
  const SetParseOutcome parsed = ParseCharacterSet(choice.Characters);
  if (!parsed.All) {
    chosen.Set = parsed.Set.Characters();
    return chosen;
  }
  FaceCharacters listed = ListFaceCharacters(font);
  switch (listed.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::FontUnavailable: chosen.Failure = QStringLiteral("Error: Could not load the font!"); return chosen;
    default: chosen.Failure = QStringLiteral("Error: Not enough memory for the characters!"); return chosen;
  }
  if (listed.Characters.empty())
    chosen.Failure = QStringLiteral("Error: The face %1 maps no characters!").arg(FaceName(listed.Face));
  else
    chosen.Set = std::move(listed.Characters);
  return chosen;
}

// The glyphs an export writes: the table as it is, the table drawn again in
// the tight cell or in grey of `depth` bits, or a set of its characters, for
// a format that crops every glyph kept cropped, as tarnby-dump keeps them,
// in a cell that may pass the surface. None of them touches the table, which
// stays one bit.
CaptureOutcome CaptureExport(const TFont& font, const FormatSpec& format,
                             const std::optional<std::vector<char32_t>>& set, CellRule rule, int depth,
                             FontImage& image) {
  if (set || rule == CellRule::Tight || depth != 1) {
    CaptureRequest request;
    request.Rule = rule;
    request.Characters = set;
    request.Cropped = set && format.Crops;
    request.Depth = depth;
    return CaptureImage(font, request, image);
  }
  image = SnapshotGlyphs();
  return {};
}

// Why a set of characters could not be drawn, in a cell of at most `largest`.
QString SetCaptureFailure(const CaptureOutcome& outcome, std::size_t asked, int largest) {
  const auto sized = [&outcome, largest](const char* text) {
    return QString::fromUtf8(text).arg(outcome.CellWidth).arg(outcome.CellHeight).arg(largest);
  };
  switch (outcome.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::CellTooTall:
      if (outcome.CellWidth > largest)
        return sized("Error: The characters are too tall and too wide to dump: their cell would be %1 × %2 pixels, "
                     "and it can be at most %3 × %3!");
      return sized("Error: The characters are too tall to dump: their cell would be %1 × %2 pixels, and it can be "
                   "at most %3 high!");
    case CaptureStatus::CellTooWide:
      return sized("Error: The characters are too wide to dump: their cell would be %1 × %2 pixels, and it can be "
                   "at most %3 wide!");
    case CaptureStatus::ScratchOutOfMemory:
    case CaptureStatus::GlyphOutOfMemory: return QStringLiteral("Error: Not enough memory for the characters!");
    case CaptureStatus::FontUnavailable:
    case CaptureStatus::BadDepth: return QStringLiteral("Error: Could not load the font!");
    case CaptureStatus::NoCharacters:
      return QStringLiteral("Error: The face %1 %2!")
          .arg(FaceName(outcome.Face), QString::fromStdString(LackedCharactersText(asked, outcome.Missing)));
  }
  return {};
}

// Why the tight cell could not be drawn; the table itself is untouched.
QString TightCellFailure(const CaptureOutcome& outcome) {
  switch (outcome.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::CellTooTall: return QStringLiteral("Scan line index out of range.");
    case CaptureStatus::CellTooWide: return QStringLiteral("Error: Font is too wide to dump!");
    case CaptureStatus::ScratchOutOfMemory:
    case CaptureStatus::GlyphOutOfMemory: return QStringLiteral("Error: Not enough memory for the tight cell!");
    case CaptureStatus::FontUnavailable:
    case CaptureStatus::NoCharacters:
    case CaptureStatus::BadDepth: return QStringLiteral("Error: Could not load the font!");
  }
  return {};
}

// Whether the format, which refused the glyphs, would take them drawn in the
// tight cell that is not ticked.
bool TightCellWouldHelp(const CapturedFont& font, const ExportChoice& choice,
                        const std::optional<std::vector<char32_t>>& set) {
  if (choice.TightCell || !ChosenFormat(choice).Has(FormatOption::TightCell)) return false;
  FontImage image;
  if (CaptureExport(font.Font, ChosenFormat(choice), set, CellRule::Tight, ExportDepth(choice), image).Status !=
      CaptureStatus::Captured)
    return false;
  return EncodeExport(image, font, choice).Ok();
}

}  // namespace

void TForm1::Export1Click() {
  // Said before the dialog, as the save does: no choice could help.
  if (!captured_.Known) {
    ShowMessage(QStringLiteral("Error: There is no captured font to export!"));
    return;
  }
  TExportDialog dialog(this);
  dialog.SetChoice(exportChoice_);
  dialog.SetTextFolder(StartDirectory);
  CentreFrameOn(dialog, this);
  if (dialog.exec() != QDialog::Accepted) return;
  exportChoice_ = dialog.Choice();
  const FormatSpec& format = ChosenFormat(exportChoice_);
  const QString label = QString::fromUtf8(format.Label.data(), static_cast<qsizetype>(format.Label.size()));

  // Made before the path is asked for, so glyphs the format cannot hold are
  // said at once.
  const ExportCharacters characters = ChosenCharacters(captured_.Font, exportChoice_);
  if (!characters.Failure.isEmpty()) {
    ShowMessage(characters.Failure);
    return;
  }
  const bool tight = exportChoice_.TightCell && format.Has(FormatOption::TightCell);
  const int depth = ExportDepth(exportChoice_);
  FontImage image;
  const CaptureOutcome outcome =
      CaptureExport(captured_.Font, format, characters.Set, tight ? CellRule::Tight : CellRule::AtLeastEm, depth, image);
  if (outcome.Status != CaptureStatus::Captured) {
    ShowMessage(characters.Set
                    ? SetCaptureFailure(outcome, characters.Set->size(), format.Crops ? MaxCroppedSide : SurfaceSize)
                    : TightCellFailure(outcome));
    return;
  }
  const ContainerOutcome file = EncodeExport(image, captured_, exportChoice_);
  if (!file.Ok()) {
    QString message = QStringLiteral("Error: The font cannot be exported as %1: %2.")
                          .arg(label, QString::fromStdString(file.Error));
    if (TightCellWouldHelp(captured_, exportChoice_, characters.Set))
      message += QStringLiteral(" Its glyphs fit a tight cell: tick Tight cell.");
    ShowMessage(message);
    return;
  }

  const std::string extension(format.Extension);
  TSaveDialog save;
  save.InitialDir = StartDirectory;
  save.FileName = "font" + extension;
  save.DefaultExt = extension.substr(1);
  save.Filter = std::string(format.Label) + " ( *" + extension + " )|*" + extension + "|All files ( *.* )|*.*";
  save.Options = {ofOverwritePrompt, ofHideReadOnly};
  if (!save.Execute(this)) return;

  if (const SaveStatus status = WriteFileSafely(save.FileName, file.Bytes); status != SaveStatus::Saved) {
    ShowSaveFailure(status);
    return;
  }
  Log(QStringLiteral("//-------------------------------"));
  Log(QStringLiteral("Font was exported successfully!"));
  Log(QStringLiteral("Format: \"%1\".").arg(label));
  if (depth != 1) Log(QStringLiteral("Depth : %1 bits a pixel.").arg(depth));
  if (characters.Set)
    Log(QStringLiteral("Chars : \"%1\", %2 %3.")
            .arg(QString::fromStdString(exportChoice_.Characters))
            .arg(image.Codes)
            .arg(image.Codes == 1 ? QStringLiteral("character") : QStringLiteral("characters")));
  Log(QStringLiteral("File  : \"%1\".").arg(QFile::decodeName(save.FileName.c_str())));
  // The characters the face lacks are left out, as tarnby-dump leaves them.
  if (!outcome.Missing.empty())
    Log(QStringLiteral("Warning: the face %1 %2.")
            .arg(FaceName(outcome.Face),
                 QString::fromStdString(LackedCharactersText(characters.Set->size(), outcome.Missing))));
  for (const std::string& warning : file.Warnings) Log(QStringLiteral("Warning: %1.").arg(QString::fromStdString(warning)));

  lastExport_ = {std::make_shared<const FontImage>(std::move(image)), captured_, std::string(format.Label),
                 file.Bytes.size()};
  if (glyphView_ != nullptr) {
    glyphView_->ShowExport(lastExport_);
    glyphView_->ShowSource(GlyphSource::LastExport);
  }
}

void TForm1::Exit1Click() {
  ClearGlyphs();
  close();
}

void TForm1::About1Click() {
  if (aboutBox_ != nullptr) aboutBox_->ShowModal();
}

void TForm1::ShowCapture(const CaptureOutcome& outcome) {
  // A refused capture leaves the table, and so its description, as it was; one
  // that stopped part-way has replaced it.
  const bool stored = outcome.Status == CaptureStatus::Captured || outcome.FailedCode >= 0;
  if (stored) captured_ = DescribeCapture(Font1.Font, outcome);
  if (glyphView_ == nullptr) return;
  glyphView_->ShowTable(SnapshotGlyphs(), captured_);
  // The view turns to a table that changed, from the last export too.
  if (stored) glyphView_->ShowSource(GlyphSource::Table);
}

void TForm1::Glyphtable1Click() {
  if (glyphView_ == nullptr) {
    glyphView_ = new TGlyphView(this);
    // The table window takes the main window's commands as well.
    glyphView_->addActions({ui_->Selectafonttodump1, ui_->Savecurrentfonttoafile1, ui_->Export1, ui_->Exit1,
                            ui_->Glyphtable1});
    glyphView_->ShowTable(SnapshotGlyphs(), captured_);
    glyphView_->ShowExport(lastExport_);
  }
  // Closed, it comes back beside the main window, wherever that went since.
  if (!glyphView_->isVisible()) glyphView_->PlaceBeside(*this);
  // show() alone leaves a minimized window minimized.
  if (glyphView_->isMinimized()) glyphView_->setWindowState(glyphView_->windowState() & ~Qt::WindowMinimized);
  glyphView_->show();
  glyphView_->raise();
  glyphView_->activateWindow();
}
