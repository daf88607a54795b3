#include "Resources.h"

#include <QtGlobal>

void InitUiResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(Tarnby);
    return true;
  }();
  (void)registered;
}
