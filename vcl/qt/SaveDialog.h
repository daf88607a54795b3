// SPDX-License-Identifier: MIT
#pragma once

#include "EnumSet.h"

#include <QStringList>

#include <string>

class QFileDialog;
class QWidget;

enum class TOpenOption { ofOverwritePrompt, ofHideReadOnly };
using enum TOpenOption;
using TOpenOptions = TSet<TOpenOption>;

// "Description|Pattern|Description|Pattern" as Qt name filters. Patterns in
// one entry are separated by ';'. "*.*" becomes "*", because on the platform
// it matches every name, including names without a dot.
[[nodiscard]] QStringList NameFiltersFromFilter(const std::string& filter);

// Gives a file dialog room for every column of its detail list.
void FitFileDialog(QFileDialog& dialog);

// The save dialog. Paths are the file system's bytes.
class TSaveDialog {
public:
  std::string InitialDir;
  std::string FileName;
  std::string Filter;
  // Without its dot; added to a chosen name that has no extension, before the
  // dialog asks whether to replace a file of that name.
  std::string DefaultExt;
  TOpenOptions Options{ofHideReadOnly};

  // Shows a file dialog for saving, modally over `parent`. On confirmation the
  // path is in FileName; returns whether the user confirmed. Without
  // ofOverwritePrompt an existing file is chosen with no question.
  [[nodiscard]] bool Execute(QWidget* parent = nullptr);
};
