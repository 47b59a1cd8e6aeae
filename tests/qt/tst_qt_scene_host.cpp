// The scene host with layouts of the test's own and probe components: asynchronous
// loads that replace the current scene only when complete, the last request winning,
// the order of hooks (shown() after the scene's first frame) and of teardown, and errors
// that are logged, never fatal.
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "device/Component.h"
#include "qt/scene/QmlSceneHost.h"
#include "qt/services/QtClock.h"
#include "qt/services/QtDebugLog.h"
#include "qt/services/QtHttpClient.h"
#include "qt/services/QtSequenceRunner.h"
#include "qt/services/QtSettingsStore.h"
#include "storage/SqliteHistoryStore.h"
#include "support/QuickInput.h"

#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

struct ProbeOptions {
    bool throwInCreated = false;
    bool throwInStarted = false;
    bool throwInHandler = false;
    std::string loadInCreated;
    // Journals shown() and the hooks as "NAME.HOOK@FRAMES", with the frames swapped so far.
    const std::atomic<int>* frames = nullptr;
};

// Ticks every 20 ms until its component shuts it down; says so when it goes.
class Ticker : public StepSequence {
public:
    Ticker(QStringList& journal, QString owner) : journal_(journal), owner_(std::move(owner)) {}
    ~Ticker() override { journal_ << owner_ + ".sequence-ended"; }
    bool moveNext() override
    {
        ++ticks;
        return true;
    }
    double currentWait() const override { return 0.02; }
    int ticks = 0;

private:
    QStringList& journal_;
    QString owner_;
};

// Records its hooks, its clicks and (through its ticker) its shutdown in the journal.
// The ticker ends before "destroyed" only if the host shut the component down first:
// otherwise the base destructor ends it after the derived one has run.
class Probe : public Component {
public:
    Probe(Services& services, QString name, QStringList& journal, ProbeOptions options)
        : Component(services), name_(std::move(name)), journal_(journal), options_(std::move(options))
    {
    }
    ~Probe() override { journal_ << name_ + ".destroyed"; }

    void describe(Binder& binder) override
    {
        binder.field(label);
        binder.handler("OnClickGo", [this] {
            journal_ << name_ + ".click";
            if (options_.throwInHandler)
                throw std::runtime_error(name_.toStdString() + " click failed");
        });
    }
    void created() override
    {
        journal_ << name_ + ".created";
        if (options_.throwInCreated)
            throw std::runtime_error(name_.toStdString() + " created failed");
        if (!options_.loadInCreated.empty())
            services_.scenes.loadScene(options_.loadInCreated);
    }
    void started() override
    {
        if (options_.frames)
            journal_ << name_ + ".started@" + QString::number(options_.frames->load());
        journal_ << name_ + ".started";
        if (options_.throwInStarted)
            throw std::runtime_error(name_.toStdString() + " started failed");
        sequences().start(std::make_unique<Ticker>(journal_, name_));
    }

    void shown() override
    {
        if (options_.frames)
            journal_ << name_ + ".shown@" + QString::number(options_.frames->load());
    }

    Bound<TextLabel> label{"label"};

private:
    QString name_;
    QStringList& journal_;
    ProbeOptions options_;
};

QByteArray sceneQml(const QByteArray& title, int filler = 0)
{
    QByteArray qml = "import QtQuick\nimport QtQuick.Controls.Basic\nItem {\n"
                     "    Text { objectName: \"label\"; text: \""
        + title
        + "\"; font.pixelSize: 30 }\n"
          "    Button { objectName: \"go\"; y: 100; width: 200; height: 60; text: \"Go\";"
          " property var clickHandlers: [\"OnClickGo\"] }\n";
    // Enough objects that incubation takes several turns of the event loop.
    for (int i = 0; i < filler; ++i)
        qml += "    Rectangle { x: " + QByteArray::number(i % 300) + "; y: 200; width: 1; height: 1 }\n";
    return qml + "}\n";
}

struct Lines {
    QStringList lines;
    QtDebugLog log{[this](const QString& line) { lines << line; }};
};

// A window with a scene host whose scenes are files of the test.
struct Stage {
    QTemporaryDir files;
    Lines out;
    QtSettingsStore store{files.filePath(QStringLiteral("settings.conf"))};
    QtHttpClient http{QByteArray()};
    QtClock clock;
    QtSequenceRunnerFactory sequences{out.log};
    storage::SqliteHistoryStore history{":memory:", out.log, clock};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QmlSceneHost> host;
    std::unique_ptr<Services> services;
    QStringList journal;
    std::map<std::string, std::vector<std::pair<QString, ProbeOptions>>> probes;
    std::map<std::string, int> made;

    // The window shown at once, or left for the host to show with its first scene.
    explicit Stage(bool showWindow = true)
    {
        write("Alpha", sceneQml("alpha"));
        write("Beta", sceneQml("beta"));
        write("Big", sceneQml("big", 4000));
        write("Broken", "import QtQuick\nItem { this is not QML }\n");
        write("NotAnItem", "import QtQml\nQtObject {}\n");
        window.resize(390, 400);
        host = std::make_unique<QmlSceneHost>(engine, *window.contentItem(), out.log);
        host->setSceneBase(QUrl::fromLocalFile(files.path() + QLatin1Char('/')));
        services = std::make_unique<Services>(Services{store, http, *host, out.log, clock, sequences, history});
        host->setComponentFactory([this](std::string_view scene) {
            ++made[std::string(scene)];
            std::vector<std::unique_ptr<Component>> components;
            for (const auto& [name, options] : probes[std::string(scene)])
                components.push_back(std::make_unique<Probe>(*services, name, journal, options));
            return components;
        });
        probes["Alpha"] = {{"A", {}}};
        probes["Beta"] = {{"B", {}}};
        probes["Big"] = {{"G", {}}};
        if (showWindow)
            window.show();
        else
            host->showWindowWithFirstScene(window);
    }
    ~Stage() { host.reset(); } // while the journal it writes to is there

    void write(const QString& name, const QByteArray& qml)
    {
        QFile f(files.filePath(name + QStringLiteral(".qml")));
        if (f.open(QIODevice::WriteOnly))
            f.write(qml);
    }
    QQuickItem* root() const { return host->currentItem(); }
    QString title() const
    {
        QObject* label = named(root(), QStringLiteral("label"));
        return label ? label->property("text").toString() : QString();
    }
};

} // namespace

class TestQtSceneHost : public QObject {
    Q_OBJECT

    // Shows the first scene and forgets its journal.
    static bool open(Stage& stage, const char* scene)
    {
        stage.host->loadScene(scene);
        if (!QTest::qWaitFor([&] { return stage.host->currentScene() == QLatin1String(scene); }, 10000))
            return false;
        stage.journal.clear();
        return true;
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void aLoadIsNeverSynchronous()
    {
        Stage stage;
        QSignalSpy shown(stage.host.get(), &QmlSceneHost::sceneShown);
        stage.host->loadScene("Alpha");
        QCOMPARE(stage.host->currentScene(), QString()); // not within the call
        QVERIFY(stage.host->isLoading());
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(stage.title(), QStringLiteral("alpha"));
        QVERIFY(stage.host->currentBindings()->clean());
        QCOMPARE(stage.root()->size(), QSizeF(390, 400)); // fills the container
    }

    void hooksRunCreatedThenStartedAcrossComponents()
    {
        Stage stage;
        stage.probes["Alpha"] = {{"A1", {}}, {"A2", {}}, {"A3", {}}};
        stage.host->loadScene("Alpha");
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
        QCOMPARE(stage.journal,
            (QStringList{"A1.created", "A2.created", "A3.created", "A1.started", "A2.started", "A3.started"}));
    }

    void theCurrentSceneRunsUntilTheNewOneIsComplete()
    {
        Stage stage;
        QVERIFY(open(stage, "Alpha"));
        QPointer<QQuickItem> alpha = stage.root();
        stage.host->loadScene("Big");

        int turnsWhileLoading = 0;
        bool clicked = false;
        while (stage.host->isLoading()) {
            QCOMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
            QVERIFY(alpha && alpha->isVisible() && alpha->parentItem() == stage.window.contentItem());
            if (turnsWhileLoading == 1) { // the old screen still takes input
                clickItem(&stage.window, qobject_cast<QQuickItem*>(named(alpha, QStringLiteral("go"))));
                clicked = true;
            }
            ++turnsWhileLoading;
            QTest::qWait(1);
            QVERIFY(turnsWhileLoading < 20000);
        }
        QVERIFY2(turnsWhileLoading >= 3, qPrintable(QString::number(turnsWhileLoading)));
        QVERIFY(clicked);
        QCOMPARE(stage.host->currentScene(), QStringLiteral("Big"));
        QVERIFY(!alpha); // its items are gone
        QVERIFY(stage.journal.indexOf("A.click") >= 0);
        // Shut down, then destroyed, and only then the new scene's hooks.
        const auto at = [&](const char* e) { return stage.journal.indexOf(QString::fromLatin1(e)); };
        QVERIFY(at("A.click") < at("A.sequence-ended"));
        QVERIFY2(at("A.sequence-ended") < at("A.destroyed"), qPrintable(stage.journal.join(' ')));
        QVERIFY(at("A.destroyed") < at("G.created"));
        QVERIFY(at("G.created") < at("G.started"));
    }

    void theLastRequestWins_data()
    {
        QTest::addColumn<int>("turnsBetween");
        QTest::newRow("in the same turn") << 0;
        QTest::newRow("while the first is compiling") << 1;
        QTest::newRow("while the first is incubating") << 6;
    }
    void theLastRequestWins()
    {
        QFETCH(int, turnsBetween);
        Stage stage;
        QVERIFY(open(stage, "Alpha"));
        QSignalSpy shown(stage.host.get(), &QmlSceneHost::sceneShown);
        stage.host->loadScene("Big");
        for (int i = 0; i < turnsBetween && stage.host->isLoading(); ++i)
            QTest::qWait(1);
        QVERIFY(stage.host->isLoading());
        stage.host->loadScene("Beta");
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Beta"));
        QTest::qWait(300); // give a stale completion every chance to show up
        QCOMPARE(stage.host->currentScene(), QStringLiteral("Beta"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(stage.made["Big"], 0);
        // Nothing of the cancelled scene is left: the container holds the hidden staging
        // item (empty) and the current scene.
        const QList<QQuickItem*> children = stage.window.contentItem()->childItems();
        QCOMPARE(children.size(), 2);
        for (QQuickItem* child : children)
            if (child != stage.root())
                QCOMPARE(child->childItems().size(), 0);
    }

    void hookErrorsAreLoggedAndTheRestRuns()
    {
        Stage stage;
        ProbeOptions failCreated, failStarted;
        failCreated.throwInCreated = true;
        failStarted.throwInStarted = true;
        stage.probes["Alpha"] = {{"P1", failCreated}, {"P2", failStarted}, {"P3", {}}};
        stage.host->loadScene("Alpha");
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
        QCOMPARE(stage.journal,
            (QStringList{"P1.created", "P2.created", "P3.created", "P1.started", "P2.started", "P3.started"}));
        QCOMPARE(
            stage.out.lines, (QStringList{"Unhandled error: P1 created failed", "Unhandled error: P2 started failed"}));
    }

    // shown() runs once per scene, after a frame of it was swapped, in the components'
    // order; a scene passed over before it went on show never runs it.
    void shownRunsOnceAfterTheSceneFirstFrame()
    {
        Stage stage(false);
        std::atomic<int> frames{0};
        QObject::connect(
            &stage.window, &QQuickWindow::frameSwapped, &stage.window, [&frames] { ++frames; }, Qt::DirectConnection);
        ProbeOptions counted, passing;
        counted.frames = &frames;
        passing.frames = &frames;
        passing.loadInCreated = "Beta";
        stage.probes["Alpha"] = {{"A", passing}};
        stage.probes["Beta"] = {{"B1", counted}, {"B2", counted}};
        stage.host->loadScene("Alpha");
        QTRY_VERIFY(stage.journal.filter(QStringLiteral(".shown@")).size() == 2);
        const QStringList hooks = stage.journal.filter(QStringLiteral("@"));
        QCOMPARE(hooks.size(), 5);
        QVERIFY(hooks[0].startsWith(QLatin1String("A.started@")));
        const auto frameOf = [&](int i) { return hooks[i].section(QLatin1Char('@'), 1).toInt(); };
        QVERIFY(hooks[1].startsWith(QLatin1String("B1.started@")) && hooks[2].startsWith(QLatin1String("B2.started@")));
        QVERIFY(hooks[3].startsWith(QLatin1String("B1.shown@")) && hooks[4].startsWith(QLatin1String("B2.shown@")));
        QVERIFY2(frameOf(3) > frameOf(1), qPrintable(hooks.join(' ')));

        // Later frames run nothing again.
        const int seen = frames.load();
        stage.window.contentItem()->update();
        stage.root()->setOpacity(0.5);
        QTRY_VERIFY(frames.load() > seen);
        QTest::qWait(50);
        QCOMPARE(stage.journal.filter(QStringLiteral(".shown@")).size(), 2);
    }

    void handlerErrorsAreLogged()
    {
        Stage stage;
        ProbeOptions failing;
        failing.throwInHandler = true;
        stage.probes["Alpha"] = {{"H1", failing}, {"H2", {}}};
        QVERIFY(open(stage, "Alpha"));
        clickItem(&stage.window, qobject_cast<QQuickItem*>(named(stage.root(), QStringLiteral("go"))));
        QCOMPARE(stage.journal, (QStringList{"H1.click", "H2.click"}));
        QCOMPARE(stage.out.lines, QStringList{"Unhandled error: H1 click failed"});
    }

    void aSceneThatCannotLoadLeavesTheCurrentOne_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::newRow("syntax error") << "Broken";
        QTest::newRow("no such file") << "Nowhere";
        QTest::newRow("root is no Item") << "NotAnItem";
    }
    void aSceneThatCannotLoadLeavesTheCurrentOne()
    {
        QFETCH(QString, scene);
        Stage stage;
        QVERIFY(open(stage, "Alpha"));
        QSignalSpy failed(stage.host.get(), &QmlSceneHost::sceneFailed);
        stage.host->loadScene(scene.toStdString());
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
        QVERIFY(!stage.host->isLoading());
        QCOMPARE(stage.out.lines.size(), 1);
        QVERIFY2(stage.out.lines[0].startsWith("Unhandled error: the scene '" + scene + "' could not be loaded"),
            qPrintable(stage.out.lines[0]));
        QVERIFY(stage.journal.isEmpty()); // Alpha was not touched
        stage.host->loadScene("Beta");    // and the host still works
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Beta"));
    }

    void aFactoryThatThrowsLeavesTheCurrentScene()
    {
        Stage stage;
        QVERIFY(open(stage, "Alpha"));
        stage.host->setComponentFactory([](std::string_view) -> std::vector<std::unique_ptr<Component>> {
            throw std::runtime_error("no components");
        });
        QSignalSpy failed(stage.host.get(), &QmlSceneHost::sceneFailed);
        stage.host->loadScene("Beta");
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(stage.host->currentScene(), QStringLiteral("Alpha"));
        QCOMPARE(stage.out.lines, QStringList{"Unhandled error: no components"});
    }

    void aCreationHookMayAskForTheNextScene()
    {
        // As the connection screen does when an address is stored.
        Stage stage;
        ProbeOptions forward;
        forward.loadInCreated = "Beta";
        stage.probes["Alpha"] = {{"A", forward}};
        stage.host->loadScene("Alpha");
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Beta"));
        QCOMPARE(stage.journal,
            (QStringList{"A.created", "A.started", "A.sequence-ended", "A.destroyed", "B.created", "B.started"}));
    }

    void aScenePassedOverIsNeverOnShow_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("shownScene");
        QTest::newRow("the next scene loads") << "Beta"
                                              << "beta";
        QTest::newRow("the next scene fails") << "Broken"
                                              << "alpha";
    }
    void aScenePassedOverIsNeverOnShow()
    {
        // A returning operator's connection screen asks for the dashboard at its creation:
        // nothing of it may reach the window, unless the dashboard cannot be had.
        QFETCH(QString, next);
        QFETCH(QString, shownScene);
        Stage stage;
        ProbeOptions forward;
        forward.loadInCreated = next.toStdString();
        stage.probes["Alpha"] = {{"A", forward}};
        QSignalSpy shown(stage.host.get(), &QmlSceneHost::sceneShown);
        QStringList onShow; // the scenes that a frame of the window was drawn with
        QQuickItem* content = stage.window.contentItem();
        connect(&stage.window, &QQuickWindow::afterAnimating, content, [&] {
            for (QQuickItem* child : content->childItems()) {
                auto* label = child->findChild<QObject*>(QStringLiteral("label"));
                const QString title = label ? label->property("text").toString() : QString();
                if (child->isVisible() && !title.isEmpty() && !onShow.contains(title))
                    onShow << title;
            }
        });
        stage.host->loadScene("Alpha");
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).at(0).toString().toLower(), shownScene);
        QTRY_COMPARE(onShow, QStringList{shownScene});
        QTest::qWait(200); // frames enough for a late one to show up
        QCOMPARE(onShow, QStringList{shownScene});
        QCOMPARE(stage.journal.mid(0, 2), (QStringList{"A.created", "A.started"}));
    }

    // The window stays hidden until a scene is on show, and its first frame draws that
    // scene: the first one, the one a creation hook went on to, or none if none can be had.
    void theWindowShowsWithItsFirstScene_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next"); // asked for by the first one's creation hook
        QTest::addColumn<QString>("drawn");
        QTest::newRow("the first scene") << "Alpha"
                                         << ""
                                         << "alpha";
        QTest::newRow("passed over") << "Alpha"
                                     << "Beta"
                                     << "beta";
        QTest::newRow("passed over for one that fails") << "Alpha"
                                                        << "Broken"
                                                        << "alpha";
        QTest::newRow("none can be had") << "Broken"
                                         << ""
                                         << "";
    }
    void theWindowShowsWithItsFirstScene()
    {
        QFETCH(QString, first);
        QFETCH(QString, next);
        QFETCH(QString, drawn);
        Stage stage(false);
        if (!next.isEmpty()) {
            ProbeOptions forward;
            forward.loadInCreated = next.toStdString();
            stage.probes["Alpha"] = {{"A", forward}};
        }
        QStringList firstFrame;
        bool framed = false;
        QQuickItem* content = stage.window.contentItem();
        connect(&stage.window, &QQuickWindow::afterAnimating, content, [&] {
            if (std::exchange(framed, true))
                return;
            for (QQuickItem* child : content->childItems()) {
                QObject* label = child->isVisible() ? child->findChild<QObject*>(QStringLiteral("label")) : nullptr;
                if (label)
                    firstFrame << label->property("text").toString();
            }
        });
        stage.host->loadScene(first.toStdString());
        QVERIFY(!stage.window.isVisible());
        QTRY_VERIFY(stage.window.isVisible());
        QCOMPARE(stage.host->currentScene(), drawn.isEmpty() ? QString() : drawn.at(0).toUpper() + drawn.mid(1));
        QTRY_VERIFY(framed);
        QCOMPARE(firstFrame, drawn.isEmpty() ? QStringList() : QStringList{drawn});
        QCOMPARE(stage.root() ? stage.root()->size() : QSizeF(), drawn.isEmpty() ? QSizeF() : QSizeF(390, 400));
    }

    // With nothing on show there is nothing to keep running: the load, still not within the
    // call, is made in one go, however large the scene. With a scene on show it is sliced.
    void nothingOnShowLoadsInOneGo()
    {
        Stage stage;
        stage.host->loadScene("Big");
        QVERIFY(stage.host->isLoading());
        QCoreApplication::processEvents();
        QCOMPARE(stage.host->currentScene(), QStringLiteral("Big"));
        QVERIFY(!stage.host->isLoading());

        stage.host->loadScene("Alpha");
        stage.host->loadScene("Big");
        QCoreApplication::processEvents();
        QVERIFY(stage.host->isLoading());
        QTRY_COMPARE(stage.host->currentScene(), QStringLiteral("Big"));
    }

    void theHostTakesItsSceneDownWhenItGoes()
    {
        Stage stage;
        QVERIFY(open(stage, "Alpha"));
        QPointer<QQuickItem> alpha = stage.root();
        stage.host->loadScene("Big"); // and one under way
        QTest::qWait(5);
        stage.host.reset();
        QCOMPARE(stage.journal, (QStringList{"A.sequence-ended", "A.destroyed"}));
        QVERIFY(!alpha);
        QCOMPARE(stage.window.contentItem()->childItems().size(), 0);
        QTest::qWait(100); // nothing of the cancelled load comes back
    }
};

QTEST_MAIN(TestQtSceneHost)
#include "tst_qt_scene_host.moc"
