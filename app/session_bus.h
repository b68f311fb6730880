// The program starts no message bus of its own.
//
// Qt's accessibility bridge looks for a screen reader through the D-Bus session bus as soon as
// the first control is made. Where no session bus is given, the D-Bus library would start one
// (`dbus-launch --autolaunch`, with dbus-x11 installed on an X display): it writes a file under
// ~/.dbus and leaves a bus daemon running after the program has ended.
#pragma once

namespace tintmeter {

// Call before the Qt application is made. Where neither DBUS_SESSION_BUS_ADDRESS nor the
// desktop's bus at $XDG_RUNTIME_DIR/bus gives a session bus, it names an address that nothing
// answers, so no bus is started and the program runs without a screen reader's bridge. A
// session bus that is given is used as before.
void preventSessionBusAutolaunch();

} // namespace tintmeter
