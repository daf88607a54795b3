// SPDX-License-Identifier: MIT
#include "OpenDialog.h"

#include "SaveDialog.h"
#include "WindowFrame.h"

#include <QFile>
#include <QFileDialog>

// Sets up a Qt file dialog from the members, runs it modally, and writes the chosen path back to
// FileName, which stays unchanged on cancel. Names are converted with decodeName on the way in and
// encodeName on the way out.
bool TOpenDialog::Execute(QWidget* parent) {
  // Built here rather than native, as the save dialog is.
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!Title.empty()) dialog.setWindowTitle(QString::fromStdString(Title));
  if (!InitialDir.empty()) dialog.setDirectory(QFile::decodeName(InitialDir.c_str()));
  if (const QStringList filters = NameFiltersFromFilter(Filter); !filters.isEmpty()) dialog.setNameFilters(filters);
  // Comes after setDirectory, so an absolute path in FileName overrides InitialDir.
  if (!FileName.empty()) dialog.selectFile(QFile::decodeName(FileName.c_str()));
  FitFileDialog(dialog);
  CentreFrameOn(dialog, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  FileName = QFile::encodeName(chosen.front()).toStdString();
  return true;
}
