#pragma once
// What renders the scenes, as a QML singleton of the module Brimwall.Scene:
//
//     layer.enabled: !Renderer.software
//
// Known before any window has rendered: an item's GraphicsInfo learns the API only once its
// window's scene graph is up, and the first scene is made before its window is shown, so
// there a layer meant for OpenGL alone would stay on under the software renderer (which
// then draws every change of a layered item twice).
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimwall::qt {

class QmlRenderer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Renderer)
    QML_SINGLETON
    Q_PROPERTY(bool software READ software CONSTANT)

public:
    explicit QmlRenderer(QObject* parent = nullptr);

    // The software scene graph, chosen by the app or by QT_QUICK_BACKEND.
    bool software() const { return software_; }

private:
    bool software_;
};

} // namespace brimwall::qt
