#pragma once

namespace brimwall {

// Before the QGuiApplication exists: in a Phosh session the window goes without Qt's own
// title bar. Phosh's compositor leaves decorations to the client and, on a phone, has the
// window fill the screen, where Qt's bar would only take room from the app's top bar.
// Plasma Mobile's compositor draws its own, and a desktop keeps Qt's. A
// QT_WAYLAND_DISABLE_WINDOWDECORATION set already is left as it is.
void chooseWindowDecorations();

} // namespace brimwall
