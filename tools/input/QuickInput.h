#pragma once
// Real input for Qt Quick screens: mouse clicks at an item's centre and typing into the
// focused item, both through the window as a person's input would arrive, plus lookups
// of items by the handlers they carry. Shared by the screen tests and the autopilot.
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace brimwall::input {

inline QPoint centreInWindow(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline void clickItem(QQuickWindow* window, const QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreInWindow(item));
}

// One key event per character; characters without a key of their own go as text.
inline void typeText(QQuickWindow* window, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128 && c.unicode() >= 32)
            QTest::keyClick(window, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline QStringList clickHandlersOf(const QObject* o)
{
    QVariant v = o->property("clickHandlers");
    if (v.metaType() == QMetaType::fromType<QJSValue>())
        v = v.value<QJSValue>().toVariant();
    return v.toStringList();
}

inline bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

// A button a person could press now (visible and enabled) whose clickHandlers list is
// exactly `handlers`, optionally inside `within`; of several, the smallest (a cross
// rather than the scrim behind it).
inline QQuickItem* buttonFor(QQuickItem* root, const QStringList& handlers, const QQuickItem* within = nullptr)
{
    if (!root)
        return nullptr;
    QQuickItem* best = nullptr;
    for (QQuickItem* item : root->findChildren<QQuickItem*>())
        if (clickHandlersOf(item) == handlers && item->isVisible() && item->isEnabled()
            && (!within || isInside(item, within))
            && (!best || item->width() * item->height() < best->width() * best->height()))
            best = item;
    return best;
}

// Waits until the item stops moving (an animation brought it in) and is inside the window.
inline bool waitUntilSettled(QQuickWindow* window, const QQuickItem* item, int ms = 5000)
{
    QPoint last(-100000, -100000);
    int stillFor = 0; // polls (10 ms apart) without a move
    return QTest::qWaitFor(
        [&] {
            const QPoint now = centreInWindow(item);
            stillFor = now == last ? stillFor + 1 : 0;
            last = now;
            return stillFor >= 6 && QRect(QPoint(), window->size()).contains(now) && item->opacity() > 0.99;
        },
        ms);
}

} // namespace brimwall::input
