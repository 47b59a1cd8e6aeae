// The app: everything is set up by AppShell, shared with the autopilot.
#include "app/AppShell.h"

#include <QGuiApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#if defined(__GLIBC__)
    // Before any thread starts. glibc gives each thread that allocates an arena of its own,
    // whose touched pages stay with the process; the app's few workers (the QML loader, the
    // pooled threads, the history's checkpointer) allocate little and seldom, so they share.
    mallopt(M_ARENA_MAX, 1);
#endif
    brimwall::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    brimwall::AppShell shell;
    if (!shell.start("Connect"))
        return 1;
    return shell.exec();
}
