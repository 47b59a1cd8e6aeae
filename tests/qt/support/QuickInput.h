#pragma once
// Real input for the screen tests (see input/QuickInput.h), plus lookups by objectName
// and screenshots.
#include "input/QuickInput.h"

#include <QDir>
#include <QImage>
#include <QPointingDevice>

namespace brimwall::testing {

using namespace brimwall::input;

inline QObject* named(QObject* root, const QString& name) { return root ? root->findChild<QObject*>(name) : nullptr; }

// One finger on a touch screen, as a phone's input arrives (no mouse events of its own:
// what takes only the mouse gets Qt's synthesised ones).
inline QPointingDevice* touchScreen()
{
    static QPointingDevice* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
}

inline void touchTap(QQuickWindow* window, QPoint at)
{
    QTest::touchEvent(window, touchScreen()).press(0, at, window);
    QTest::touchEvent(window, touchScreen()).release(0, at, window);
}

inline void touchTapItem(QQuickWindow* window, const QQuickItem* item) { touchTap(window, centreInWindow(item)); }

enum class Pointer { touch, mouse };

// A drag as a finger or a mouse with its left button down makes it: pressed at one point,
// moved in even steps a frame apart, let go where it ends.
class Drag {
public:
    Drag(QQuickWindow* window, Pointer pointer, QPoint from) : window_(window), pointer_(pointer), at_(from)
    {
        if (pointer_ == Pointer::touch)
            QTest::touchEvent(window_, touchScreen()).press(0, at_, window_);
        else
            QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, at_);
    }
    void moveTo(QPoint to, int steps = 12)
    {
        const QPoint from = at_;
        for (int i = 1; i <= steps; ++i) {
            QTest::qWait(16);
            at_ = from + (to - from) * i / steps;
            if (pointer_ == Pointer::touch)
                QTest::touchEvent(window_, touchScreen()).move(0, at_, window_);
            else
                QTest::mouseMove(window_, at_);
        }
    }
    void release()
    {
        if (pointer_ == Pointer::touch)
            QTest::touchEvent(window_, touchScreen()).release(0, at_, window_);
        else
            QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, at_);
    }

private:
    QQuickWindow* window_;
    Pointer pointer_;
    QPoint at_;
};

inline void drag(QQuickWindow* window, Pointer pointer, QPoint from, QPoint to, int steps = 12)
{
    Drag d(window, pointer, from);
    d.moveTo(to, steps);
    d.release();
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
