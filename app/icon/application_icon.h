// The program's icon for its window: the title bar, the task bar and the window switcher all
// take it from here, so the window sets it once at start-up for the whole application.
#pragma once

#include <QIcon>

namespace tintmeter::app {

// Every rendered size of the icon, so the window system never scales one itself.
QIcon applicationIcon();

} // namespace tintmeter::app
