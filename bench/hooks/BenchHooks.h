#pragma once
// What the benchmark marks in the app (bench builds only): every frame swapped, each
// scene shown, and the first and last text write of a dashboard refresh.
class QQuickWindow;

namespace brimwall::qt {

class QmlSceneHost;

void installBenchHooks(QQuickWindow* window, QmlSceneHost& scenes);

} // namespace brimwall::qt
