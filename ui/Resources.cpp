// SPDX-License-Identifier: MIT
#include "Resources.h"

#include <QGuiApplication>
#include <QIcon>
#include <QtGlobal>

void InitUiResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(Tarnby);
    // Every window's title bar, the dialogs' and message boxes' included,
    // shows the program's icon rather than the window manager's stand-in.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/ui/MainIcon.xpm")));
    return true;
  }();
  (void)registered;
}
