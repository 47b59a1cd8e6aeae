// brimwall-autopilot: runs the real app offscreen and drives it with real input.
//
//   brimwall-autopilot --address IP:PORT --screenshots DIR [--timeout S] [--app-log FILE]
//                      [--connect-only | --expect-dashboard | --shoot-states [--shoot-phone]] [--keyboard]
//                      [--landscape]
//
// The password is read from stdin (one line), never from the command line.
// Exit status: 0 the dashboard showed the figures (or, with --expect-dashboard, came up
// without typing); 1 it did not, with the reason on stderr; 2 bad usage.
#include "Autopilot.h"
#include "input/OnScreenKeyboard.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

using namespace brimwall;
using namespace brimwall::autopilot;

namespace {

// Set by main to its own local QFile when --app-log is given, and null otherwise. It is a global
// because a Qt message handler is a plain function with no room for a context argument.
QFile* appLog = nullptr;

// The app's own log and Qt's messages go to a file of their own, so that stderr carries
// the autopilot's verdict alone.
void toAppLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // qFormatLogMessage applies Qt's message pattern but ends no line, hence the newline added
    // here.
    appLog->write((qFormatLogMessage(type, context, message) + QLatin1Char('\n')).toUtf8());
    // Flushed per message, so that the file is current while the process still runs; with
    // --connect-only it runs until killed.
    appLog->flush();
}

// One line; without echo when a person types it.
bool readPassword(QString& password)
{
    // The prompt and the echo change apply only to a terminal; a piped password is read with
    // neither.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        // Only ECHO is cleared. Line editing stays on, so backspace works and Enter ends the line.
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops whatever was typed but not yet read, so keys hit before the prompt
        // don't become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to stderr because stdout carries the lines a calling script acts on.
        std::fputs("Password: ", stderr);
    }
    std::string line;
    // A last line without a newline still counts; getline fails only when the input ends before
    // any character.
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that ended the password was not echoed, so the cursor is still on the prompt's
        // line.
        std::fputs("\n", stderr);
    }
    // Input with CRLF line ends leaves the CR behind: "abc\r\n" arrives as "abc\r" and becomes
    // "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = QString::fromStdString(line);
    line.assign(line.size(), '\0');
    // An empty line is refused like no line at all, and main turns that into a usage error.
    return got && !password.isEmpty();
}

// Returns the bad-usage status itself, so that main can report and leave in one statement.
int usage(const QString& message)
{
    std::fprintf(stderr, "brimwall-autopilot: %s\n(--help for the options)\n", qPrintable(message));
    return 2;
}

} // namespace

// Settles everything that can be refused from the options alone before it reads the password, and
// reads that before the app starts. The outcome of the run then arrives as a normal return or a
// Failure from Autopilot::run.
int main(int argc, char* argv[])
{
    // Offscreen unless the caller chose a platform (to watch it on a desktop, say).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AppShell::prepareProcess();
    // The input method is chosen as the application object is made, before the options are read.
    const bool keyboard = std::find(argv + 1, argv + argc, std::string_view("--keyboard")) != argv + argc;
    if (keyboard)
        brimwall::input::useOnScreenKeyboard();
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the Brimwall app and drives it with real key and mouse events: types the address and the "
        "password (read from stdin, one line) into the connection screen, presses Connect, waits for the "
        "dashboard's figures and saves a screenshot of each screen."));
    parser.addHelpOption();
    const QCommandLineOption address(
        QStringLiteral("address"), QStringLiteral("The server's IP:PORT to type."), QStringLiteral("IP:PORT"));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"), QStringLiteral("Folder for the PNGs."), QStringLiteral("DIR"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Seconds for everything (default 60)."),
        QStringLiteral("S"), QStringLiteral("60"));
    const QCommandLineOption log(
        QStringLiteral("app-log"), QStringLiteral("Write the app's log here, not to stderr."), QStringLiteral("FILE"));
    const QCommandLineOption connectOnly(QStringLiteral("connect-only"),
        QStringLiteral("Stop once the correct verdict is stored: print 'verdict stored', then keep running."));
    const QCommandLineOption expectDashboard(QStringLiteral("expect-dashboard"),
        QStringLiteral("Type nothing; succeed if the app opens the dashboard for its stored address."));
    const QCommandLineOption shootStates(QStringLiteral("shoot-states"),
        QStringLiteral("After the panels, save the alert settings, the disconnect question and the freshness "
                       "states: prints 'stop game-server', 'start game-server', 'stop standin' and 'start standin' "
                       "lines for whoever runs it to act on, and waits for the screen to follow each."));
    const QCommandLineOption onScreenKeyboard(QStringLiteral("keyboard"),
        QStringLiteral("Type the address on Qt's on-screen keyboard over the window's bottom, as on a phone, "
                       "and save the connection screen with it up (01-connect-keyboard)."));
    const QCommandLineOption shootPhone(QStringLiteral("shoot-phone"),
        QStringLiteral("With --shoot-states: then the phone's own states, printing 'stop standin', 'network none', "
                       "'network portal', 'start standin', 'network online', 'freeze standin', 'phone sleep', "
                       "'phone wake' and 'thaw standin' lines for whoever runs it to act on."));
    const QCommandLineOption landscape(QStringLiteral("landscape"),
        QStringLiteral("At the end, turn the phone on its side (844 x 390) and save the dashboard, the menu "
                       "scrolled to its last entry and the players' chart (side-*.png)."));
    parser.addOptions({address, screenshots, timeout, log, connectOnly, expectDashboard, shootStates, shootPhone,
        onScreenKeyboard, landscape});
    // parse() rather than process(), which would end the program itself with status 1 on a bad
    // option; here that must be 2. The price is that --help has to be handled by hand below.
    if (!parser.parse(QGuiApplication::arguments()))
        return usage(parser.errorText());
    // Answered before the checks that follow, so --help works without --address or --screenshots.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    Options options;
    // Must come before the mode is chosen: the conditional below would otherwise let
    // --connect-only win silently.
    if (parser.isSet(connectOnly) && parser.isSet(expectDashboard))
        return usage(QStringLiteral("--connect-only and --expect-dashboard exclude each other"));
    options.mode = parser.isSet(connectOnly) ? Mode::connectOnly
        : parser.isSet(expectDashboard)      ? Mode::expectDashboard
                                             : Mode::full;
    if (parser.isSet(shootStates) && options.mode != Mode::full)
        return usage(QStringLiteral("--shoot-states goes with the full run only"));
    options.shootStates = parser.isSet(shootStates);
    // Since --shoot-states has already been held to the full run, this check holds --shoot-phone
    // to it as well.
    if (parser.isSet(shootPhone) && !options.shootStates)
        return usage(QStringLiteral("--shoot-phone goes with --shoot-states"));
    options.shootPhone = parser.isSet(shootPhone);
    options.onScreenKeyboard = parser.isSet(onScreenKeyboard);
    options.landscape = parser.isSet(landscape);
    if (options.landscape && options.mode != Mode::full)
        return usage(QStringLiteral("--landscape goes with the full run only"));
    if (options.onScreenKeyboard && options.mode == Mode::expectDashboard)
        return usage(QStringLiteral("--keyboard needs a connection screen to type on"));
    options.address = parser.value(address);
    options.screenshotDir = parser.value(screenshots);
    bool number = false;
    // toInt clears the flag for text such as "90s" or "1.5"; "0" converts but fails the range
    // check. Without --timeout the parser supplies the default "60".
    options.timeoutSeconds = parser.value(timeout).toInt(&number);
    if (!number || options.timeoutSeconds <= 0)
        return usage(QStringLiteral("--timeout takes a whole number of seconds above 0"));
    if (options.mode != Mode::expectDashboard && options.address.isEmpty())
        return usage(QStringLiteral("--address is needed"));
    // The other modes may leave the folder empty, which means no screenshots.
    if (options.mode == Mode::full && options.screenshotDir.isEmpty())
        return usage(QStringLiteral("--screenshots is needed"));

    QFile logFile(parser.value(log));
    if (parser.isSet(log)) {
        // Truncate starts the log afresh on each run. A file that can't be opened is status 1, not
        // a usage error.
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "brimwall-autopilot: cannot write %s\n", qPrintable(logFile.fileName()));
            return 1;
        }
        // Set before the handler is installed, because toAppLog uses the pointer without checking
        // it. Messages logged earlier still go to Qt's default handler.
        appLog = &logFile;
        qInstallMessageHandler(toAppLog);
    }

    QString password;
    // With --expect-dashboard nothing is typed, so stdin is left alone and run() gets an empty
    // password.
    if (options.mode != Mode::expectDashboard && !readPassword(password))
        return usage(QStringLiteral("no password on stdin (one line)"));

    AppShell shell;
    if (!shell.start("Connect"))
        return 1;
    // The pilot keeps a reference to the shell, so the shell must be declared first and outlive
    // it.
    Autopilot pilot(shell, options);
    try {
        pilot.run(password);
    } catch (const autopilot::Failure& failure) {
        std::fprintf(stderr, "brimwall-autopilot: %s\n", failure.what());
        return 1;
    }
    // Done before exec() below, which may keep the process alive for a long time.
    password.fill(QLatin1Char('\0'));
    if (options.mode == Mode::connectOnly) {
        std::puts("verdict stored");
        // Into a pipe stdout is block-buffered, and exec() doesn't return soon; without the flush
        // a waiting script would not see the line.
        std::fflush(stdout);
        return shell.exec(); // until killed
    }
    return 0;
}
