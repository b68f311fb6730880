#include "app/session_bus.h"

#include <QtGlobal>
#include <cstdlib>
#include <string>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tintmeter {

void preventSessionBusAutolaunch() {
    // Only where the D-Bus library starts buses: it does neither on Windows nor on macOS.
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return;
    }
    // The library's next place to look, a desktop's per-user bus: a socket of this user's.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime) {
        const std::string bus = std::string(runtime) + "/bus";
        struct stat found {};
        if (::stat(bus.c_str(), &found) == 0 && S_ISSOCK(found.st_mode) &&
            found.st_uid == ::getuid()) {
            return;
        }
    }
    // Any address keeps the library from starting a bus; this one has no transport, so it opens
    // nothing either.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
#endif
}

} // namespace tintmeter
