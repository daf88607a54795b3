// SPDX-License-Identifier: MIT
// The font dialog's first opening, timed in a fresh process: listing the
// families, filling the lists, showing the dialog and painting its sample.
// fontconfig has started before, as the window's start-up capture starts it.
// The faces are those of FONTCONFIG_FILE (the tests' fonts unless set).
//
//   tarnby_dialog_opening

#include "Application.h"
#include "FontCatalog.h"
#include "FontDialog.h"

#include <fontconfig/fontconfig.h>

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

double Open(TFontDialog& dialog) {
  QElapsedTimer timer;
  timer.start();
  dialog.Populate();
  dialog.show();
  QApplication::processEvents();
  const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  dialog.hide();
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("FONTCONFIG_FILE", TARNBY_BENCH_FONTCONFIG, 0);  // an explicit choice wins
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication application(argc, argv);
  try {
    (void)FontCatalog::Resolve(TFont{});
  } catch (const EFontError& error) {
    std::fprintf(stderr, "tarnby_dialog_opening: %s\n", error.what());
    return 1;
  }
  const FcFontSet* faces = FcConfigGetFonts(nullptr, FcSetSystem);

  TFontDialog dialog;
  const double first = Open(dialog);
  const double second = Open(dialog);
  std::printf("faces %d, families %zu: first opening %.1f ms, second %.1f ms\n", faces != nullptr ? faces->nfont : 0,
              FontCatalog::Families().size(), first, second);
  return 0;
}
