// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class QWidget;

// The dialog that picks an existing file to read. Paths are the file
// system's bytes.
class TOpenDialog {
public:
  std::string InitialDir;
  std::string FileName;
  std::string Filter;  // as TSaveDialog's: "Description|Pattern|..."
  std::string Title;   // empty: the platform's own

  // Shows it modally over `parent`; only an existing file can be chosen. On
  // confirmation the path is in FileName; returns whether the user confirmed.
  [[nodiscard]] bool Execute(QWidget* parent = nullptr);
};
