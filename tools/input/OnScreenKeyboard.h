#pragma once
// Qt's own on-screen keyboard over the bottom of the app's window, as a phone's keyboard
// covers it, for the screen tests and the demo offscreen. The app talks to it only through
// the input method, as to the phone's: the hints of the focused field choose its layout,
// and what it covers comes back through Qt.inputMethod's keyboard rectangle.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace brimwall::input {

// Before the application object is made: the keyboard's input method, its panel in the
// window (onScreenKeyboard) rather than in a desktop window of its own.
inline void useOnScreenKeyboard()
{
    qputenv("QT_IM_MODULE", "qtvirtualkeyboard");
    qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", "1");
}

// The keyboard's panel across the window's bottom, over everything, shown while the input
// method is; nullptr, with the reason in `error`, if the keyboard's module is missing.
// Made by the window's own engine, as the one panel the input method knows.
inline QQuickItem* onScreenKeyboard(QQuickWindow* window, QString* error = nullptr)
{
    QQmlEngine* engine = qmlEngine(window);
    if (!engine) {
        if (error)
            *error = QStringLiteral("the window was made by no QML engine");
        return nullptr;
    }
    QQmlComponent component(engine);
    component.setData(R"(
import QtQuick
import QtQuick.VirtualKeyboard
InputPanel {
    z: 1000000
    width: parent.width
    y: active ? parent.height - height : parent.height
}
)",
        QUrl(QStringLiteral("file:///input/OnScreenKeyboard.qml")));
    QObject* made = component.beginCreate(engine->rootContext());
    auto* panel = qobject_cast<QQuickItem*>(made);
    if (!panel) {
        delete made;
        if (error)
            *error = component.errorString();
        return nullptr;
    }
    panel->setParentItem(window->contentItem());
    panel->setParent(window->contentItem());
    component.completeCreate();
    return panel;
}

// Whether the keyboard is up and still: shown by the input method, its panel at rest at
// the window's bottom and the rectangle it reports laid out.
inline bool keyboardAtRest(const QQuickItem* panel)
{
    const QRectF reported = QGuiApplication::inputMethod()->keyboardRectangle();
    return QGuiApplication::inputMethod()->isVisible() && panel->property("active").toBool()
        && qAbs(panel->y() + panel->height() - panel->parentItem()->height()) < 0.5 && reported.height() > 0
        && qAbs(reported.bottom() - panel->parentItem()->height()) < 1;
}

inline bool waitForKeyboard(const QQuickItem* panel, bool up, int ms = 5000)
{
    return QTest::qWaitFor(
        [&] { return up ? keyboardAtRest(panel) : !QGuiApplication::inputMethod()->isVisible(); }, ms);
}

// The key of the layout on show that types `text`, if any.
inline QQuickItem* keyboardKey(const QQuickItem* panel, const QString& text)
{
    for (QQuickItem* item : panel->findChildren<QQuickItem*>())
        if (item->property("keyType").isValid() && item->property("text").toString() == text && item->isVisible()
            && item->isEnabled() && item->width() > 0 && item->height() > 0)
            return item;
    return nullptr;
}

} // namespace brimwall::input
