#pragma once

#include <QIcon>

namespace tokeiro {

// The window's icon, also shown in the notification area.
QIcon AppIcon();

}  // namespace tokeiro
