// The app binary itself, as a person starts it: it comes up offscreen without a warning,
// and its debug log reaches stderr as plain lines; and the debug log's way there.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "qt/services/QtDebugLog.h"

#include <functional>

namespace {
QList<QPair<QtMsgType, QString>> captured;
void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    captured << qMakePair(type, message);
}
} // namespace

class TestQtApp : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    int homes_ = 0;

    QProcessEnvironment environment(const QString& config) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command line says it
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("runtime")));
        // A system bus where none listens: the machine's NetworkManager has no say here.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
            QStringLiteral("unix:path=") + home_.filePath(QStringLiteral("no-system-bus")));
        return env;
    }

    // Runs the app until `until` holds for its stderr or `ms` pass, then stops it.
    static QString run(
        QProcess& app, const std::function<bool(const QString&)>& until, int ms, bool* ranToTheEnd = nullptr)
    {
        app.start(QStringLiteral(BRIMWALL_APP), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
        if (!app.waitForStarted(10000))
            return QStringLiteral("<not started>");
        QString err;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && app.state() == QProcess::Running) {
            app.waitForReadyRead(100);
            err += QString::fromUtf8(app.readAllStandardError());
            if (until(err))
                break;
        }
        if (ranToTheEnd)
            *ranToTheEnd = app.state() == QProcess::Running;
        app.terminate();
        if (!app.waitForFinished(5000))
            app.kill();
        app.waitForFinished(5000);
        return err + QString::fromUtf8(app.readAllStandardError());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        QVERIFY(QDir(home_.path()).mkdir(QStringLiteral("runtime")));
        QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void theDebugLogWritesQtInfoMessages()
    {
        // Through Qt's message handler, so that a phone's system log gets the lines too.
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        brimwall::qt::QtDebugLog log;
        log.write(brimwall::Text(u"Text is {\"v\":\"é ✓\"}"));
        log.write(brimwall::OptText());
        log.write(brimwall::Text());
        log.write(brimwall::Text(u"Text is ")); // a status reply with no body
        // Turned off as qInfo() is.
        QLoggingCategory::defaultCategory()->setEnabled(QtInfoMsg, false);
        log.write(brimwall::Text(u"hidden"));
        QLoggingCategory::defaultCategory()->setEnabled(QtInfoMsg, true);
        qInstallMessageHandler(previous);
        QCOMPARE(captured.size(), 4);
        QCOMPARE(captured[0].first, QtInfoMsg);
        QCOMPARE(captured[0].second, QStringLiteral("Text is {\"v\":\"é ✓\"}"));
        QCOMPARE(captured[1].second, QStringLiteral("Null")); // an absent value
        QCOMPARE(captured[2].second, QString());
        QCOMPARE(captured[3].second, QStringLiteral("Text is "));
    }

    // A reply holding a line break or a terminal's escape is still one line, which says
    // what it held.
    void aLogLineStaysOneLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("written");
        QTest::newRow("a forged line") << QStringLiteral("Text is {}\nPassword is incorrect")
                                       << QStringLiteral("Text is {}\\nPassword is incorrect");
        QTest::newRow("a carriage return over the line")
            << QStringLiteral("Text is x\rChecking password ") << QStringLiteral("Text is x\\rChecking password ");
        QTest::newRow("terminal escapes") << QStringLiteral("Text is \x1b]0;owned\x07\x1b[2J")
                                          << QStringLiteral("Text is \\x1B]0;owned\\x07\\x1B[2J");
        QTest::newRow("a reversal and a line separator")
            << QStringLiteral("Text is \u202egnp.exe\u2028x") << QStringLiteral("Text is \\u202Egnp.exe\\u2028x");
        QTest::newRow("a tab and other text stay")
            << QStringLiteral("Text is {\"a\":\t\"\\n é\"}") << QStringLiteral("Text is {\"a\":\t\"\\n é\"}");
    }
    void aLogLineStaysOneLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, written);
        QStringList lines;
        brimwall::qt::QtDebugLog log([&](const QString& l) { lines << l; });
        log.write(line.toStdU16String());
        QCOMPARE(lines, QStringList{written});
    }

    void opensQuietlyOnTheConnectionScreen()
    {
        QProcess app;
        app.setProcessEnvironment(environment(home_.filePath(QStringLiteral("fresh"))));
        bool running = false;
        const QString err = run(
            app, [](const QString&) { return false; }, 3000, &running);
        QVERIFY2(running, qPrintable(err));       // neither crashed nor gave up
        QVERIFY2(err.isEmpty(), qPrintable(err)); // no QML warning, no error, no log line
    }

    void aStoredAddressLeadsToTheDashboardWhoseLogIsPlain_data()
    {
        QTest::addColumn<QString>("settingsFile"); // under XDG_CONFIG_HOME
        QTest::newRow("in the app id's folder") << QStringLiteral("org.brimwall.Operator/settings.conf");
        // A returning operator of a version before the app id: brought over at the start.
        QTest::newRow("where an earlier version kept it") << QStringLiteral("Brimwall/Brimwall.conf");
    }
    void aStoredAddressLeadsToTheDashboardWhoseLogIsPlain()
    {
        QFETCH(QString, settingsFile);
        const QString config = home_.filePath(QStringLiteral("stored-") + QString::number(++homes_));
        QVERIFY(QDir().mkpath(QFileInfo(config + QLatin1Char('/') + settingsFile).absolutePath()));
        QFile settings(config + QLatin1Char('/') + settingsFile);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nserverip=127.0.0.1:1\n");
        settings.close();

        QProcess app;
        app.setProcessEnvironment(environment(config));
        // The dashboard's first status lookup logs its reply after "Text is ", at once.
        const auto logged = [](const QString& err) {
            return err.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^Text is "))).size() > 0;
        };
        // What the app maps once it shows the dashboard: the Controls library and its
        // templates load with the first part that uses them, and the home panel has none.
        QString maps;
        const QString err = run(
            app,
            [&](const QString& err) {
                if (!logged(err))
                    return false;
                QFile file(QStringLiteral("/proc/%1/maps").arg(app.processId()));
                if (file.open(QIODevice::ReadOnly))
                    maps = QString::fromLatin1(file.readAll());
                return true;
            },
            40000);
        QVERIFY2(logged(err), qPrintable(err));
        QVERIFY2(!err.contains(QLatin1String("qrc:/")), qPrintable(err)); // no QML warning
        QVERIFY(QFile::exists(config + QStringLiteral("/org.brimwall.Operator/settings.conf")));
        QVERIFY(!QFileInfo::exists(config + QStringLiteral("/Brimwall")));
        QVERIFY(maps.contains(QLatin1String("libQt6Quick.so")));
        QVERIFY(!maps.contains(QLatin1String("libQt6QuickControls2")));
        QVERIFY(!maps.contains(QLatin1String("libQt6QuickTemplates2")));
    }
};

QTEST_GUILESS_MAIN(TestQtApp)
#include "tst_qt_app.moc"
