#include "platform/qt/tray_host_detection.h"

namespace tokeiro {

// The system's own notification area reports each click and double-click.
TrayHostKind DesktopTrayHostKind() { return TrayHostKind::kClicks; }

}  // namespace tokeiro
