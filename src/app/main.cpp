// The app: everything is set up by AppShell, shared with the autopilot.
#include "app/AppShell.h"

#include <QGuiApplication>

int main(int argc, char* argv[])
{
    brimwall::AppShell::prepareProcess();
    QGuiApplication app(argc, argv);
    brimwall::AppShell shell;
    if (!shell.start("Connect"))
        return 1;
    return shell.exec();
}
