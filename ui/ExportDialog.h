// SPDX-License-Identifier: MIT
#pragma once

#include "ExportFormats.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TExportDialog;
}

// Chooses a format from ExportFormats() and, where the format has them, its
// layout from Layouts(), the tight cell and the width table. Options a format lacks are
// shown disabled and never part of the choice.
class TExportDialog : public QDialog {
  Q_OBJECT

public:
  explicit TExportDialog(QWidget* parent = nullptr);
  ~TExportDialog() override;

  void SetChoice(const ExportChoice& choice);
  [[nodiscard]] ExportChoice Choice() const;

private:
  void FormatBoxChange(int format);

  std::unique_ptr<Ui::TExportDialog> ui_;
};
