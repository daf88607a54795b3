// SPDX-License-Identifier: MIT
#include "About.h"

#include "FormDesign.h"
#include "Resources.h"
#include "WindowFrame.h"
#include "ui_About.h"

#include <QPixmap>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::TAboutBox>()) {
  InitUiResources();
  ui_->setupUi(this);
  SetFontHeight(*this, FormFontHeight);
  // Stretched by nearest neighbour, as the form's Stretch does: a label's own
  // scaling would smooth the picture's pixels into a blur.
  const QPixmap picture = ui_->ProgramIcon->pixmap();
  ui_->ProgramIcon->setPixmap(
      picture.scaled(ui_->ProgramIcon->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  connect(ui_->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

TAboutBox::~TAboutBox() = default;

int TAboutBox::ShowModal() {
  CentreFrameOnScreen(*this);
  return exec();
}

void TAboutBox::OKButtonClick() { accept(); }
