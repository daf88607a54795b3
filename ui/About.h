// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TAboutBox;
}

// The About box: product name, version and copyright. One instance lives as
// long as the program and is shown again each time.
class TAboutBox : public QDialog {
  Q_OBJECT

public:
  explicit TAboutBox(QWidget* parent = nullptr);
  ~TAboutBox() override;

  // Shows the box modally, centred on the screen; returns its modal result.
  int ShowModal();
  void OKButtonClick();

private:
  std::unique_ptr<Ui::TAboutBox> ui_;
};
