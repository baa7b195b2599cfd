// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tokeiro developers
#pragma once

#include <QString>

class QCoreApplication;

namespace tokeiro {

// Where Qt's translations are: on Windows the folder "translations" beside
// the program, elsewhere the system's Qt translations folder.
QString QtTranslationsDirectory();

// Loads Qt's Japanese translation (qtbase_ja.qm) from `directory` into `app`,
// whatever the system's language: the program's own texts are Japanese
// everywhere. False when the file is missing or unreadable; Qt's texts then
// stay English.
bool InstallQtJapaneseTranslation(QCoreApplication& app,
                                  const QString& directory = QtTranslationsDirectory());

}  // namespace tokeiro
