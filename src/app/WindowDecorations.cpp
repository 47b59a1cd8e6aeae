/*
 * Turns Qt's Wayland title bar off through the process environment when the session's desktop list
 * names Phosh.
 */
#include "app/WindowDecorations.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace brimwall {

void chooseWindowDecorations()
{
    // An empty value counts as set too.
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        return;
    // "Phosh:GNOME" in a Phosh session.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    if (desktops.contains(QStringLiteral("Phosh"), Qt::CaseInsensitive))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
}

} // namespace brimwall
