// SPDX-License-Identifier: MIT
#include "Application.h"
#include "Main.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <optional>

// One application object for every test, made as the program's entry makes it.
// A modal loop nobody drives would hang the suite; after ten seconds the
// watchdog fails the test and closes it.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  TApplication application(argc, argv);
  application.SetTitle(QString::fromLatin1(ApplicationTitle));

  QTimer watchdog;
  QElapsedTimer modalFor;
  QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&modalFor] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      modalFor.invalidate();
      return;
    }
    if (!modalFor.isValid()) modalFor.start();
    if (modalFor.elapsed() < 10000) return;
    ADD_FAILURE() << "Nothing drove the modal " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\"";
    modalFor.invalidate();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  });
  watchdog.start(100);
  return RUN_ALL_TESTS();
}
