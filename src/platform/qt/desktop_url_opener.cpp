// SPDX-FileCopyrightText: 2026 The Tokeiro developers
// SPDX-License-Identifier: MIT
#include "platform/qt/desktop_url_opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tokeiro {

void DesktopUrlOpener::Open(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace tokeiro
