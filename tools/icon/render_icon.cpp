// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
// Renders the program's SVG icon at fixed sizes for Windows, where Qt here has
// no SVG plugin: OUT_DIR/icon-<size>.png for the window and the notification
// area, OUT_DIR/tokeiro.ico for the executable's resources.
//
//   tokeiro_render_icon ICON.svg OUT_DIR SIZE...
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <cstdio>

#include "icon_file.h"

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4) {
    std::fprintf(stderr, "usage: tokeiro_render_icon ICON.svg OUT_DIR SIZE...\n");
    return 2;
  }
  const QDir out(args[2]);
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "tokeiro_render_icon: cannot make %s\n", qPrintable(args[2]));
    return 1;
  }
  QList<QImage> images;
  for (qsizetype i = 3; i < args.size(); ++i) {
    bool ok = false;
    const int side = args[i].toInt(&ok);
    if (!ok || side < 1 || side > 256) {
      std::fprintf(stderr, "tokeiro_render_icon: a size is 1 to 256 pixels, not %s\n", qPrintable(args[i]));
      return 2;
    }
    // Drawn at each size, not scaled from one bitmap: small sizes stay sharp.
    QImageReader reader(args[1]);
    reader.setScaledSize(QSize(side, side));
    QImage image = reader.read();
    if (image.isNull()) {
      std::fprintf(stderr,
                   "tokeiro_render_icon: cannot render %s: %s (Qt's SVG plugin: Debian package libqt6svg6)\n",
                   qPrintable(args[1]), qPrintable(reader.errorString()));
      return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (!image.save(out.filePath(QStringLiteral("icon-%1.png").arg(side)), "PNG")) {
      std::fprintf(stderr, "tokeiro_render_icon: cannot write %s\n", qPrintable(out.path()));
      return 1;
    }
    images.append(image);
  }
  QFile ico(out.filePath(QStringLiteral("tokeiro.ico")));
  if (!ico.open(QIODevice::WriteOnly) || ico.write(tokeiro::IconFile(images)) < 0) {
    std::fprintf(stderr, "tokeiro_render_icon: cannot write %s\n", qPrintable(ico.fileName()));
    return 1;
  }
  return 0;
}
