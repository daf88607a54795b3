// SPDX-License-Identifier: MIT
#include "SaveDialog.h"

#include "WindowFrame.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

QStringList NameFiltersFromFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      patterns += trimmed == u"*.*" ? QStringLiteral("*") : trimmed;
    }
    filters += QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
  }
  return filters;
}

// At Qt's own size the detail list cuts its columns short ("144...KiB"): each
// column but the name takes the width of its contents, the name the rest, and
// the dialog is made wide enough for all four.
void FitFileDialog(QFileDialog& dialog) {
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  const QFontMetrics metrics(dialog.font());
  dialog.resize(dialog.sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 110, metrics.height() * 28)));
}

bool TSaveDialog::Execute(QWidget* parent) {
  // Built here rather than native, so it looks the same everywhere and tests can drive it.
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !Options.Contains(ofOverwritePrompt));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!InitialDir.empty()) dialog.setDirectory(QFile::decodeName(InitialDir.c_str()));
  if (const QStringList filters = NameFiltersFromFilter(Filter); !filters.isEmpty()) dialog.setNameFilters(filters);
  if (!DefaultExt.empty()) dialog.setDefaultSuffix(QFile::decodeName(DefaultExt.c_str()));
  dialog.selectFile(QFile::decodeName(FileName.c_str()));
  FitFileDialog(dialog);
  CentreFrameOn(dialog, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  FileName = QFile::encodeName(chosen.front()).toStdString();
  return true;
}
