// SPDX-License-Identifier: MIT
#include "ExportDialog.h"

#include "CNames.h"
#include "CharacterSet.h"
#include "CharacterText.h"
#include "CommandGuard.h"
#include "Layout.h"
#include "OpenDialog.h"
#include "OutputFormats.h"
#include "ui_Export.h"

#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMessageBox>
#include <QStandardItemModel>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Lets the user put together an ExportChoice and closes only on one that can be carried out.
// SetChoice() loads the widgets and Choice() reads them back. The format decides which rows are
// visible, and format and layout together decide which depths are offered. The depth the user
// chose lives in depth_, apart from the box, which shows the depth in effect. The helpers up here
// word the labels and the messages about a text file.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Why a text gave no characters; empty when it gave some.
QString TextFault(const TextReadOutcome& read, const QString& name) {
  // Only the two statuses for a failed open or read use this reason; for the others it is ignored.
  const QString reason = QString::fromLocal8Bit(std::strerror(read.Error));
  switch (read.Status) {
    case TextReadStatus::Read:
      if (read.Characters.Empty())
        return QStringLiteral("\"%1\" holds nothing but control characters and U+FEFF.").arg(name);
      return {};
    case TextReadStatus::NotUtf8:
      return QStringLiteral("\"%1\" is not UTF-8: %2 at byte offset %3.")
          .arg(name,
               read.EndedInsideCharacter ? QStringLiteral("it ends inside a character")
                                         : QStringLiteral("no character"))
          .arg(read.FaultOffset);
    case TextReadStatus::CouldNotOpen: return QStringLiteral("Cannot open \"%1\": %2.").arg(name, reason);
    case TextReadStatus::NotRegularFile: return QStringLiteral("Cannot read \"%1\": it is not a regular file.").arg(name);
    case TextReadStatus::CouldNotRead: return QStringLiteral("Cannot read \"%1\": %2.").arg(name, reason);
  }
  return {};
}

// "4: 16 levels of grey".
QString DepthText(int depth) {
  if (depth == 1) return QStringLiteral("1: ink or background");
  // Depth 4 has a top value of 15 and so 16 levels, counting zero.
  return QStringLiteral("%1: %2 levels of grey").arg(depth).arg(TopValue(depth) + 1);
}

}  // namespace

TExportDialog::TExportDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TExportDialog>()) {
  ui_->setupUi(this);
  // Keeps the window at the size its layout asks for, so it shrinks and grows as rows are hidden
  // and shown.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Each item carries the name it stands for, so a choice is found again by name.
  for (const FormatSpec& format : OutputFormats()) ui_->FormatBox->addItem(Text(format.Label), Text(format.Name));
  for (const LayoutSpec& layout : Layouts())
    ui_->LayoutBox->addItem(QStringLiteral("%1: %2").arg(Text(layout.Name), Text(layout.Use)), Text(layout.Name));
  for (const int depth : PixelDepths)
    ui_->DepthBox->addItem(DepthText(depth), depth);
  // Connected after the boxes are filled: the first item added changes the current index and would
  // call the handlers too early. The call at the end of the constructor makes up for that first
  // change.
  connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &TExportDialog::accept);
  connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ConnectGuarded(ui_->CharsFileButton, &QPushButton::clicked, this, &TExportDialog::CharsFileButtonClick);
  ConnectGuarded(ui_->FormatBox, &QComboBox::currentIndexChanged, this, &TExportDialog::FormatBoxChange);
  ConnectGuarded(ui_->LayoutBox, &QComboBox::currentIndexChanged, this, &TExportDialog::ShowDepths);
  // activated comes only from the user's own choice. With currentIndexChanged, the index set in
  // ShowDepths() would overwrite depth_.
  ConnectGuarded(ui_->DepthBox, &QComboBox::activated, this, &TExportDialog::DepthBoxActivate);
  FormatBoxChange(ui_->FormatBox->currentIndex());
}

TExportDialog::~TExportDialog() = default;

void TExportDialog::FormatBoxChange(int index) {
  // A box without a current item reports -1.
  if (index < 0) return;
  // The index serves for both lists, so the box must keep the order of OutputFormats().
  const FormatSpec& format = OutputFormats()[static_cast<std::size_t>(index)];
  const bool layout = format.Has(FormatOption::Layout);
  const bool name = format.Has(FormatOption::Name);
  ui_->LayoutLabel->setVisible(layout);
  ui_->LayoutBox->setVisible(layout);
  ui_->NameLabel->setVisible(name);
  ui_->NameEdit->setVisible(name);
  ui_->TightCellBox->setVisible(format.Has(FormatOption::TightCell));
  ui_->WidthTableBox->setVisible(format.Has(FormatOption::Widths));
  ui_->DepthLabel->setVisible(format.Has(FormatOption::Depth));
  ui_->DepthBox->setVisible(format.Has(FormatOption::Depth));
  // Needed on each change of format, as the layout box may stay as it is and send no signal.
  ShowDepths();
}

// Offers the depths the format holds in the layout chosen, greying the
// others, and the box as a whole when only one bit is left. It shows the
// depth the file is written in; the one chosen is kept while it cannot be.
void TExportDialog::ShowDepths() {
  ExportChoice choice = Choice();
  auto* model = qobject_cast<QStandardItemModel*>(ui_->DepthBox->model());
  int offered = 0;
  for (int i = 0; i < ui_->DepthBox->count(); ++i) {
    const bool holds = ExportHoldsDepth(choice, ui_->DepthBox->itemData(i).toInt());
    if (model != nullptr) model->item(i)->setEnabled(holds);
    offered += holds ? 1 : 0;
  }
  ui_->DepthBox->setEnabled(offered > 1);
  // With depth_ at 4 and a format whose lowest depth is 1 and which does not hold 4, the box shows
  // 1 while depth_ stays 4, and 4 is shown again once a format holds it. A depth that is not in
  // the box selects the first entry.
  ui_->DepthBox->setCurrentIndex(std::max(ui_->DepthBox->findData(ExportDepth(choice)), 0));
}

void TExportDialog::DepthBoxActivate(int index) {
  if (index >= 0) depth_ = ui_->DepthBox->itemData(index).toInt();
}

void TExportDialog::SetChoice(const ExportChoice& choice) {
  // Goes through ChosenFormat(), so a name that is unknown selects the default format.
  const int format = ui_->FormatBox->findData(Text(ChosenFormat(choice).Name));
  ui_->FormatBox->setCurrentIndex(std::max(format, 0));
  const int layout = ui_->LayoutBox->findData(Text(LayoutSpecOf(choice.Layout).Name));
  ui_->LayoutBox->setCurrentIndex(std::max(layout, 0));
  ui_->NameEdit->setText(QString::fromStdString(choice.ArrayName));
  ui_->TightCellBox->setChecked(choice.TightCell);
  ui_->WidthTableBox->setChecked(choice.WidthTable);
  ui_->CharsEdit->setText(QString::fromStdString(choice.Characters));
  depth_ = choice.Depth;
  // Called directly, because the changes above may have sent no signal, or sent one while depth_
  // still held its old value.
  ShowDepths();
}

ExportChoice TExportDialog::Choice() const {
  ExportChoice choice;
  choice.Format = ui_->FormatBox->currentData().toString().toStdString();
  // Without a match the layout keeps ExportChoice's default.
  if (const LayoutSpec* layout = FindLayout(ui_->LayoutBox->currentData().toString().toStdString()))
    choice.Layout = layout->Id;
  choice.TightCell = ui_->TightCellBox->isChecked();
  choice.WidthTable = ui_->WidthTableBox->isChecked();
  // A name of nothing but spaces becomes empty, which stands for the default name.
  choice.ArrayName = ui_->NameEdit->text().trimmed().toStdString();
  choice.Characters = ui_->CharsEdit->text().trimmed().toStdString();
  choice.Depth = depth_;
  return choice;
}

// The box is modal, so the focus moves only after it is closed. Selecting the text lets the next
// key replace the entry at fault.
void TExportDialog::Refuse(const QString& message, QWidget& field) {
  QMessageBox::warning(this, windowTitle(), message);
  field.setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(&field)) edit->selectAll();
}

void TExportDialog::accept() {
  const ExportChoice choice = Choice();
  // The name is checked only when the format takes one; otherwise its field is hidden and a bad
  // name left in it would block the export. The characters are checked for every format.
  if (ChosenFormat(choice).Has(FormatOption::Name) && !choice.ArrayName.empty()) {
    if (const std::string fault = ArrayNameFault(choice.ArrayName, ChosenFormat(choice).Names); !fault.empty()) {
      Refuse(QStringLiteral("Array name \"%1\" %2.")
                 .arg(QString::fromStdString(choice.ArrayName), QString::fromStdString(fault)),
             *ui_->NameEdit);
      return;
    }
  }
  if (const std::string fault = CharactersFault(choice); !fault.empty()) {
    Refuse(QString::fromStdString(fault) + u'.', *ui_->CharsEdit);
    return;
  }
  // Reached only when nothing was refused. The returns above skip it, which keeps the dialog open.
  QDialog::accept();
}

// The field takes the text's characters in place of what it held, as a set
// --chars reads; a text that gives none leaves it as it was.
void TExportDialog::CharsFileButtonClick() {
  TOpenDialog open;
  open.Title = "Characters of a text";
  open.InitialDir = textFolder_;
  open.Filter = "Texts ( *.txt )|*.txt|All files ( *.* )|*.*";
  if (!open.Execute(this)) return;
  const TextReadOutcome read = ReadTextCharacters(open.FileName);
  // The file name is bytes in the system's encoding, so it is decoded for display, while the text
  // is read by the original bytes.
  if (const QString fault = TextFault(read, QFile::decodeName(open.FileName.c_str())); !fault.isEmpty()) {
    Refuse(fault, *ui_->CharsFileButton);
    return;
  }
  // The characters are written out in set notation, so Choice() and CharactersFault() treat them
  // like typed ones.
  ui_->CharsEdit->setText(QString::fromStdString(CharacterSetText(read.Characters.Characters())));
  ui_->CharsEdit->setFocus();
}
