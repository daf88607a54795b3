// SPDX-License-Identifier: MIT
// The window as a user takes it through one session, for the leak check to run
// under valgrind: start-up capture, a second capture chosen in the font dialog,
// a save, then Exit1Click. Exits non-zero if any step did not happen, so a
// clean leak report always covers the whole session.
#include "About.h"
#include "Application.h"
#include "FontDialog.h"
#include "Main.h"

#include "TempDir.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

void Type(QWidget& dialog, const char* field, const char* text) {
  if (auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field))) edit->setText(QString::fromLatin1(text));
}

void Trigger(TForm1& form, const char* action) {
  if (QAction* command = form.findChild<QAction*>(QString::fromLatin1(action))) command->trigger();
}

}  // namespace

int main(int argc, char** argv) {
  const TempDir dir;
  const std::string saved = dir.File("font.bin");

  QStringList log;
  {
    TApplication application(argc, argv);
    application.SetTitle(QString::fromLatin1(ApplicationTitle));
    TForm1 Form1;
    TAboutBox AboutBox;
    Form1.UseAboutBox(AboutBox);

    // A dialog nobody drives would hang the check until ctest gives up.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [] {
      std::fprintf(stderr, "the session hung\n");
      std::_Exit(3);
    });
    watchdog.start(180000);

    QTimer::singleShot(0, &Form1, [&] {
      WhenModal<TFontDialog> choose([](TFontDialog& dialog) {
        Type(dialog, "FontEdit", "DejaVu Serif");
        Type(dialog, "SizeEdit", "14");
        dialog.accept();
      });
      Trigger(Form1, "Selectafonttodump1");
      const auto confirm = SaveAs(saved);
      Trigger(Form1, "Savecurrentfonttoafile1");
      log = Form1.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split('\n');
      Trigger(Form1, "Exit1");
    });
    application.Run(Form1);
  }

  std::error_code error;
  const auto size = std::filesystem::file_size(saved, error);
  // Four lines for each capture, three for the save.
  if (log.size() != 11 || log[6] != "Font Loaded: \"DejaVu Serif\"." || log[9] != "Font file was saved successfully!") {
    std::fprintf(stderr, "the session did not run through: %s\n", qPrintable(log.join(" | ")));
    return 2;
  }
  if (size == 0 || size % 256 != 0) {
    std::fprintf(stderr, "the saved file has %zu bytes\n", static_cast<std::size_t>(size));
    return 2;
  }
  return 0;
}
