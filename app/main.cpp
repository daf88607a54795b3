// SPDX-License-Identifier: MIT
#include "About.h"
#include "Application.h"
#include "Main.h"

#include <exception>
#include <optional>

int main(int argc, char* argv[]) {
  // Declared outside the try so that an application already built still exists while the handler
  // shows an exception thrown by a form or by Run.
  std::optional<TApplication> Application;
  try {
    Application.emplace(argc, argv);
    Application->SetTitle(QString::fromLatin1(ApplicationTitle));
    TForm1 Form1;
    TAboutBox AboutBox;
    Form1.UseAboutBox(AboutBox);
    Application->Run(Form1);
  } catch (...) {
    ShowException(std::current_exception());
  }
  return 0;
}
