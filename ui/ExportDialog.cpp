// SPDX-License-Identifier: MIT
#include "ExportDialog.h"

#include "CommandGuard.h"
#include "Layout.h"
#include "ui_Export.h"

#include <QComboBox>
#include <QLayout>

#include <algorithm>

TExportDialog::TExportDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TExportDialog>()) {
  ui_->setupUi(this);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  for (const ExportFormat& format : ExportFormats()) ui_->FormatBox->addItem(QString::fromUtf8(format.Name));
  for (const LayoutSpec& layout : Layouts())
    ui_->LayoutBox->addItem(QStringLiteral("%1: %2").arg(QString::fromUtf8(layout.Name.data(), static_cast<qsizetype>(layout.Name.size())),
                                                         QString::fromUtf8(layout.Use.data(), static_cast<qsizetype>(layout.Use.size()))));
  connect(ui_->ButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(ui_->ButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ConnectGuarded(ui_->FormatBox, &QComboBox::currentIndexChanged, this, &TExportDialog::FormatBoxChange);
  FormatBoxChange(ui_->FormatBox->currentIndex());
}

TExportDialog::~TExportDialog() = default;

void TExportDialog::FormatBoxChange(int format) {
  if (format < 0) return;
  const ExportFormat& chosen = ExportFormats()[static_cast<std::size_t>(format)];
  ui_->LayoutBox->setEnabled(chosen.HasLayout);
  ui_->LayoutLabel->setEnabled(chosen.HasLayout);
  ui_->TightCellBox->setEnabled(chosen.HasTightCell);
  ui_->WidthTableBox->setEnabled(chosen.HasWidthTable);
}

void TExportDialog::SetChoice(const ExportChoice& choice) {
  const int formats = static_cast<int>(ExportFormats().size());
  ui_->FormatBox->setCurrentIndex(std::clamp(choice.Format, 0, formats - 1));
  ui_->LayoutBox->setCurrentIndex(std::clamp(choice.Layout, 0, ui_->LayoutBox->count() - 1));
  ui_->TightCellBox->setChecked(choice.TightCell);
  ui_->WidthTableBox->setChecked(choice.WidthTable);
}

ExportChoice TExportDialog::Choice() const {
  ExportChoice choice;
  choice.Format = ui_->FormatBox->currentIndex();
  choice.Layout = ui_->LayoutBox->isEnabled() ? std::max(ui_->LayoutBox->currentIndex(), 0) : 0;
  choice.TightCell = ui_->TightCellBox->isEnabled() && ui_->TightCellBox->isChecked();
  choice.WidthTable = ui_->WidthTableBox->isEnabled() && ui_->WidthTableBox->isChecked();
  return choice;
}
