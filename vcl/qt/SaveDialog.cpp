#include "SaveDialog.h"

#include <QFile>
#include <QFileDialog>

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
  dialog.selectFile(QFile::decodeName(FileName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  FileName = QFile::encodeName(chosen.front()).toStdString();
  return true;
}
