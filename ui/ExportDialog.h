// SPDX-License-Identifier: MIT
#pragma once

#include "ExportChoice.h"

#include <QDialog>

#include <memory>
#include <string>
#include <utility>

namespace Ui {
class TExportDialog;
}

// Chooses a format from OutputFormats() and, where the format takes them, its
// layout from Layouts(), its bits per pixel, the array name, the tight cell and the width table;
// and the characters: the 256 codes, or a set as tarnby-dump --chars names
// one, typed or read from a text. Only what the chosen format takes is shown;
// the rest keeps its value.
class TExportDialog : public QDialog {
  Q_OBJECT

public:
  explicit TExportDialog(QWidget* parent = nullptr);
  ~TExportDialog() override;

  void SetChoice(const ExportChoice& choice);
  [[nodiscard]] ExportChoice Choice() const;
  // Where "From file..." starts looking for a text.
  void SetTextFolder(std::string folder) { textFolder_ = std::move(folder); }

  // Refuses an array name that --name refuses and a set --chars refuses,
  // saying why, and stays open.
  void accept() override;

  void CharsFileButtonClick();

private:
  void FormatBoxChange(int index);
  void ShowDepths();
  void DepthBoxActivate(int index);
  void Refuse(const QString& message, QWidget& field);

  std::unique_ptr<Ui::TExportDialog> ui_;
  std::string textFolder_;
  int depth_ = 1;  // the depth chosen, kept while the format or layout holds one bit only
};
