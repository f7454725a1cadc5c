#pragma once

#include <optional>

// Where a tray icon shows. Qt shows it through a StatusNotifier host on the session bus (KDE
// Plasma, GNOME's AppIndicator extension, the XFCE and LXQt panels), which reports a click on
// the icon as Trigger and never a double click, or in an XEmbed tray on the X server.

// Whether a StatusNotifier host says it is registered: the question Qt asks, once in a
// process, when it makes its first tray icon, and by which it chooses that way.
bool StatusNotifierHostRegistered();
// Whether the StatusNotifier watcher, through which the host shows the icons, is on the bus.
bool StatusNotifierWatcherPresent();

// Tests on a platform without trays say whether one is there; nullopt asks the desktop.
void OverrideTrayPresent(std::optional<bool> present);
std::optional<bool> TrayPresentOverride();
