#pragma once
// A layout of a test's own, made from QML text and shown in an offscreen window of a
// phone's width, so that binder tests see real items, laid out and exposed.
#include <QByteArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QUrl>

#include <memory>

namespace brimwall::testing {

struct LayoutStage {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    QString error;

    // `name` is the file the layout claims to be, as its warnings will say; in `folder`, if
    // given, where its relative URLs then lead.
    bool load(const QByteArray& qml, const QString& name, const QString& folder = {})
    {
        QQmlComponent component(&engine);
        component.setData(qml,
            folder.isEmpty() ? QUrl(QStringLiteral("file:///layout/") + name)
                             : QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            error = component.errorString();
            return false;
        }
        window.resize(390, 600);
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(390, 600));
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

} // namespace brimwall::testing
