#pragma once
// Input as a person's would arrive: clicks at an item's centre and one key event per
// character, both sent to the window; and the lookups the autopilot needs.
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace brimwall::autopilot {

inline QPoint centreInWindow(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

inline void clickItem(QQuickWindow* window, const QQuickItem* item)
{
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreInWindow(item));
}

// Characters without a key of their own go as text.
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

// A button that can be pressed now whose clickHandlers are exactly `handlers`; of
// several, the smallest (a button rather than a scrim behind it).
inline QQuickItem* buttonFor(QQuickItem* root, const QStringList& handlers)
{
    if (!root)
        return nullptr;
    QQuickItem* best = nullptr;
    for (QQuickItem* item : root->findChildren<QQuickItem*>())
        if (clickHandlersOf(item) == handlers && item->isVisible() && item->isEnabled()
            && (!best || item->width() * item->height() < best->width() * best->height()))
            best = item;
    return best;
}

} // namespace brimwall::autopilot
