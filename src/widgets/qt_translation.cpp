// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#include "widgets/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tokeiro {

// Locates and installs Qt's own translations; the directory returned here is the default argument
// of the installer below.
QString QtTranslationsDirectory() {
#ifdef _WIN32
  return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
}

bool InstallQtJapaneseTranslation(QCoreApplication& app, const QString& directory) {
  // The application owns the translator, since installTranslator takes no ownership; on failure it
  // is deleted at once instead of staying until exit.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_ja"), directory) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace tokeiro
