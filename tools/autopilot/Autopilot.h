#pragma once
// Drives the real app the way a person would: types into the connection screen, presses
// Connect, waits for the dashboard's figures and walks the side menu, saving screenshots.
// Every wait shares one deadline; running out of it, or a screen that says no, is a
// Failure with a message meant for the person who started the autopilot.
#include "app/AppShell.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QQuickItem;

namespace brimwall::autopilot {

struct Failure : std::runtime_error {
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class Mode {
    full,            // connect, wait for the figures, visit every panel
    connectOnly,     // connect, report once the verdict is on disk, then keep running
    expectDashboard, // no typing: a stored address must lead straight to the dashboard
};

struct Options {
    Mode mode = Mode::full;
    // After the panels (full mode): the alert settings, the disconnect question, then the
    // freshness states, asking whoever runs it (scripts/demo) on stdout to stop and start
    // the game server and the stand-in: "stop game-server", "start game-server",
    // "stop standin", "start standin", one line each.
    bool shootStates = false;
    // After those (with shootStates): the phone's own states, asking likewise for its
    // network and sleep ("network none", "network portal", "network online", "phone
    // sleep", "phone wake", to the stand-ins of NetworkManager and logind) and for the
    // stand-in of the services to hold its answers ("freeze standin", "thaw standin").
    bool shootPhone = false;
    // The connection screen typed on Qt's on-screen keyboard, laid over the window's bottom
    // as a phone's (useOnScreenKeyboard() must have run before the application object),
    // and saved with the keyboard up.
    bool onScreenKeyboard = false;
    // At the end (full mode), the phone turned on its side (844 x 390): the dashboard, the
    // menu scrolled to its last entry and the players' chart, saved as side-*.png.
    bool landscape = false;
    QString address;
    QString screenshotDir; // empty: no screenshots
    int timeoutSeconds = 60;
};

class Autopilot {
public:
    Autopilot(AppShell& shell, Options options);

    // Throws Failure. The password is typed and never written anywhere else.
    void run(const QString& password);

private:
    void waitFor(const std::function<bool()>& done, const QString& what, const std::function<QString()>& state = {});
    void waitForFirstScreen();
    void fillInConnectionScreen(const QString& password);
    void typeOnTheKeyboard(QQuickItem* input, const QString& text);
    void pressConnect();
    void waitForFigures();
    void openMenu();
    void visitPanels();
    void shootStates();
    void shootPhoneStates();
    void shootCharts();
    void shootLandscape();
    void scrollIntoView(QQuickItem* item, const QString& what);
    void shootSheet(const QString& opener, const char* sheet, const QString& closer, const QString& file);
    void waitForFreshness(const QString& state, const QString& what);
    void ask(const char* line);
    void press(const QStringList& handlers, const QString& what);
    QQuickItem* settledButton(const QStringList& handlers, const QString& what);
    void shoot(const QString& name);
    void printSummary() const;

    QQuickItem* item(const char* name) const;
    QString text(const char* name) const;
    QString menuState() const;
    QString freshness() const;
    bool showing(const char* scene) const;
    // A sentence of the connection screen after which no verdict will come.
    QString refusal() const;

    AppShell& shell_;
    Options options_;
    QDeadlineTimer deadline_;
    QElapsedTimer clock_;
    QStringList saved_;
    QQuickItem* keyboard_ = nullptr;
};

} // namespace brimwall::autopilot
