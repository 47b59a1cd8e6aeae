#include "qt/scene/QmlRenderer.h"

#include <QQuickWindow>

namespace brimwall::qt {

namespace {

bool softwareSceneGraph()
{
    // The software scene graph is a backend of its own, set by setGraphicsApi(Software) or
    // QT_QUICK_BACKEND; graphicsApi() names the API of the default one, whichever is used.
    const QString backend = QQuickWindow::sceneGraphBackend();
    if (backend == QLatin1String("software") || backend == QLatin1String("softwarecontext"))
        return true;
    const QByteArray variable = qgetenv("QT_QUICK_BACKEND");
    return variable == "software" || variable == "softwarecontext";
}

} // namespace

QmlRenderer::QmlRenderer(QObject* parent) : QObject(parent), software_(softwareSceneGraph()) {}

} // namespace brimwall::qt
