// SPDX-License-Identifier: MIT
#pragma once

#include "ExportChoice.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TExportDialog;
}

// Chooses a format from OutputFormats() and, where the format takes them, its
// layout from Layouts(), the array name, the tight cell and the width table.
// Only what the chosen format takes is shown; the rest keeps its value.
class TExportDialog : public QDialog {
  Q_OBJECT

public:
  explicit TExportDialog(QWidget* parent = nullptr);
  ~TExportDialog() override;

  void SetChoice(const ExportChoice& choice);
  [[nodiscard]] ExportChoice Choice() const;

  // Refuses an array name that --name refuses, saying why, and stays open.
  void accept() override;

private:
  void FormatBoxChange(int index);

  std::unique_ptr<Ui::TExportDialog> ui_;
};
