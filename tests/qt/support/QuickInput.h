#pragma once
// Real input for the screen tests (see input/QuickInput.h), plus lookups by objectName
// and screenshots.
#include "input/QuickInput.h"

#include <QDir>
#include <QImage>

namespace brimwall::testing {

using namespace brimwall::input;

inline QObject* named(QObject* root, const QString& name)
{
    return root ? root->findChild<QObject*>(name) : nullptr;
}

// Saves what the window shows; the path is printed so that a person can look.
inline QString saveScreenshot(QQuickWindow* window, const QString& name)
{
    const QString dir = QStringLiteral(BRIMWALL_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QImage image = window->grabWindow();
    if (image.isNull() || !image.save(path))
        return QString();
    return path;
}

} // namespace brimwall::testing
