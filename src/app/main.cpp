// The app: everything is set up by AppShell, shared with the autopilot.
#include "app/AppShell.h"
#include "app/FontWarmup.h"

#include <QGuiApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // Before any thread starts. The workers (the QML loader, the pooled threads, the
    // history's checkpointer) share one arena besides the main one, so what a network
    // outage's bursts leave free sits in two heaps rather than one per thread. A single
    // arena for everything slowed the start-up.
    mallopt(M_ARENA_MAX, 2);
#endif
    // While the application connects to the display and reads the first scenes.
    const std::jthread fontConfiguration = brimwall::startReadingFontConfiguration();
    brimwall::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    brimwall::AppShell shell;
    if (!shell.start("Connect"))
        return 1;
    return shell.exec();
}
