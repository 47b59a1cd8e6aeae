// The QML modules a first screen does without: a new operator's connection screen and a
// returning operator's dashboard, as the app makes them, must not load a module whose
// plugin and library the loader thread would otherwise read and register on the way to
// the first frame (parts shown later may use them: they are compiled when first shown).
#include <QQuickStyle>
#include <QtTest>

#include "support/AppStage.h"

#include <link.h>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// The file names of every shared object the process has loaded so far.
QStringList loadedObjects()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<QStringList*>(out)->append(QFileInfo(QFile::decodeName(info->dlpi_name)).fileName());
            return 0;
        },
        &names);
    return names;
}

// A module's plugin and the library behind it.
const QStringList layouts{"libqquicklayoutsplugin", "libQt6QuickLayouts"};
const QStringList shapes{"libqmlshapesplugin", "libQt6QuickShapes"};
const QStringList controls{
    "libqtquickcontrols2plugin", "libqtquicktemplates2plugin", "libqtquickcontrols2basicstyleplugin"};

} // namespace

class TestQtModules : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // What the test itself links is no screen's doing.
        for (const QString& name : loadedObjects())
            for (const QString& part : layouts + controls + shapes)
                QVERIFY2(!name.startsWith(part), qPrintable(name + QStringLiteral(" is loaded before any screen")));
    }

    // The connection screen first: a module it loaded would be blamed on the dashboard too.
    void firstScreenLoadsNoneOf_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::newRow("a new operator's connection screen") << false;
        QTest::newRow("a returning operator's dashboard") << true;
    }
    void firstScreenLoadsNoneOf()
    {
        QFETCH(bool, returning);
        AppStage app(std::make_unique<SilentHttp>());
        QVERIFY(app.startFirstScreen(returning));
        QTest::qWait(100); // a frame or two: what the first frames make is made
        const QStringList loaded = loadedObjects();
        for (const QString& part : layouts + controls + shapes)
            for (const QString& name : loaded)
                QVERIFY2(!name.startsWith(part), qPrintable(name + QStringLiteral(" is loaded")));
    }
};

QTEST_MAIN(TestQtModules)
#include "tst_qt_modules.moc"
