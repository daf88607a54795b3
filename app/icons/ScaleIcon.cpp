// SPDX-License-Identifier: MIT
// Scales the program's picture up for launchers and docks, by nearest
// neighbour so its pixels stay sharp squares: tarnby-scale-icon IN OUT SIZE.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PICTURE OUTPUT.png SIZE\n", argv[0]);
    return 2;
  }
  const int size = std::atoi(argv[3]);
  if (size <= 0 || size > 1024) {
    std::fprintf(stderr, "%s: size %s is not 1 to 1024\n", argv[0], argv[3]);
    return 2;
  }
  const QImage picture(QString::fromLocal8Bit(argv[1]));
  if (picture.isNull()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const QImage scaled = picture.convertToFormat(QImage::Format_ARGB32)
                            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (scaled.isNull() || !scaled.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
