// The side menu: triggers sent to the seven controllers, the open/closed state and the
// dashboard's class-wide burger flag.
#include "MenuTriggers.h"
#include "TestPlatform.h"

#include "dashboard/ServerStatus.h"
#include "menu/AnimationsManager.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

const auto& controllers = menuControllers;

// The journal's entries of the first `count` triggers of an opening or a closing.
QStringList triggers(bool opening, int count = 7)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << controllers[i].first + ":" + (opening ? openingTrigger(controllers[i]) : closingTrigger(controllers[i]));
    return out;
}

// A controller that fails when it is sent a trigger, as one whose animation state is broken.
class FailingAnimator : public AnimationController {
public:
    explicit FailingAnimator(std::string name) : name_(std::move(name)) {}
    void trigger(std::string_view trigger) override
    {
        throw std::runtime_error(name_ + " refused " + std::string(trigger));
    }

private:
    std::string name_;
};

struct Menu {
    explicit Menu(std::set<std::string> unbound = {})
    {
        layout.leaveUnbound = std::move(unbound);
        component = std::make_unique<AnimationsManager>(platform.services);
        component->describe(layout);
        component->created();
        component->started();
    }
    // Presses: "burger" or "button".
    void press(const QString& what) { layout.click(what == "burger" ? "BurgerMenuClick" : "OnClickAnyButton"); }
    Bound<AnimationController>& controller(const QString& name)
    {
        for (Bound<AnimationController>* f : {&component->HomeButtonAnim, &component->ServerStatusButtonAnim,
                 &component->AntiBotStatusButtonAnim, &component->AttacksLogsButtonAnim,
                 &component->GlobalStatsButtonAnim, &component->RankingButtonAnim, &component->BurgerMenuAnim})
            if (name == f->name())
                return *f;
        throw std::out_of_range("no controller " + name.toStdString());
    }
    QStringList journalSince(std::size_t from) const
    {
        QStringList out;
        for (std::size_t i = from; i < layout.journal.size(); ++i)
            out << QString::fromStdString(layout.journal[i]);
        return out;
    }

    TestPlatform platform;
    FakeLayout layout;
    std::unique_ptr<AnimationsManager> component;
};

} // namespace

class AnimationsTest : public QObject {
    Q_OBJECT
private slots:
    void layoutBindsControllersAndHandlers()
    {
        Menu m;
        QStringList bound, handlers;
        for (auto& [name, a] : m.layout.animators)
            bound << QString::fromStdString(name);
        for (auto& [name, h] : m.layout.handlers)
            handlers << QString::fromStdString(name);
        QStringList expected;
        for (auto& c : controllers)
            expected << c.first;
        expected.sort();
        QCOMPARE(bound, expected);
        QCOMPARE(handlers, (QStringList{"BurgerMenuClick", "OnClickAnyButton"}));
        QVERIFY(m.layout.journal.empty()); // creating and starting sends nothing
    }

    void presses_data()
    {
        QTest::addColumn<QStringList>("earlier"); // presses made before the one checked
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("opening");

        QTest::newRow("first burger press opens") << QStringList{} << "burger" << true;
        QTest::newRow("second burger press closes") << QStringList{"burger"} << "burger" << false;
        QTest::newRow("third burger press opens") << QStringList{"burger", "burger"} << "burger" << true;
        QTest::newRow("menu button while closed") << QStringList{} << "button" << false;
        QTest::newRow("menu button while open") << QStringList{"burger"} << "button" << false;
        QTest::newRow("menu button twice") << QStringList{"burger", "button"} << "button" << false;
        QTest::newRow("burger after a menu button closed it") << QStringList{"burger", "button"} << "burger" << true;
        QTest::newRow("burger after a menu button while closed") << QStringList{"button"} << "burger" << true;
    }
    void presses()
    {
        QFETCH(QStringList, earlier);
        QFETCH(QString, press);
        QFETCH(bool, opening);

        Menu m;
        for (const auto& e : earlier)
            m.press(e);
        const auto mark = m.layout.journal.size();
        m.press(press);
        // Each controller gets its own trigger, once, burger first and Ranking last.
        QCOMPARE(m.journalSince(mark), triggers(opening));
    }

    void burgerFlag_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("flag");

        QTest::newRow("burger opening leaves it") << QStringList{"burger"} << true;
        QTest::newRow("burger closing leaves it") << QStringList{"burger", "burger"} << true;
        QTest::newRow("menu button clears it while closed") << QStringList{"button"} << false;
        QTest::newRow("menu button clears it while open") << QStringList{"burger", "button"} << false;
    }
    void burgerFlag()
    {
        QFETCH(QStringList, presses);
        QFETCH(bool, flag);

        Menu m;
        // Set it before each press: only the last press decides.
        for (const auto& p : presses) {
            ServerStatus::BurgerOpened = true;
            m.press(p);
        }
        QCOMPARE(ServerStatus::BurgerOpened, flag);
    }

    void unboundController_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("missing"); // index in sending order

        for (int i = 0; i < controllers.size(); ++i) {
            QTest::newRow(qPrintable("burger, " + controllers[i].first)) << "burger" << i;
            QTest::newRow(qPrintable("menu button, " + controllers[i].first)) << "button" << i;
        }
    }
    void unboundController()
    {
        QFETCH(QString, press);
        QFETCH(int, missing);
        const QString name = controllers[missing].first;

        Menu m({name.toStdString()});
        ServerStatus::BurgerOpened = true;
        try {
            m.press(press);
            QFAIL("the press did not fail");
        } catch (const UnboundFieldError& e) {
            QVERIFY(QString(e.what()).contains(name));
        }
        // The triggers before the missing controller went out, none after it.
        QCOMPARE(m.journalSince(0), triggers(press == "burger", missing));
        QVERIFY(ServerStatus::BurgerOpened);

        // The menu still counts as closed: with the controller bound, a burger press opens it.
        FakeAnimator late(name.toStdString(), m.layout.journal);
        auto& fields = *m.component;
        for (Bound<AnimationController>* f : {&fields.HomeButtonAnim, &fields.ServerStatusButtonAnim,
                 &fields.AntiBotStatusButtonAnim, &fields.AttacksLogsButtonAnim, &fields.GlobalStatsButtonAnim,
                 &fields.RankingButtonAnim, &fields.BurgerMenuAnim})
            if (name == f->name())
                f->bind(&late);
        const auto mark = m.layout.journal.size();
        m.press("burger");
        QCOMPARE(m.journalSince(mark), triggers(true));
    }

    // From the open menu, a press that closes it and fails at one controller leaves the
    // menu open and the dashboard's flag as it was: both are written after the last trigger.
    void failureWhileOpen_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("failure"); // "unbound" or "throwing"
        QTest::addColumn<int>("failing");     // index in sending order

        for (const char* failure : {"unbound", "throwing"})
            for (int i = 0; i < controllers.size(); ++i) {
                QTest::newRow(qPrintable(QString("burger, %1 %2").arg(failure, controllers[i].first)))
                    << "burger" << failure << i;
                QTest::newRow(qPrintable(QString("menu button, %1 %2").arg(failure, controllers[i].first)))
                    << "button" << failure << i;
            }
    }
    void failureWhileOpen()
    {
        QFETCH(QString, press);
        QFETCH(QString, failure);
        QFETCH(int, failing);
        const QString name = controllers[failing].first;

        Menu m;
        m.press("burger"); // open
        auto& field = m.controller(name);
        FailingAnimator refusing(name.toStdString());
        field.bind(failure == "unbound" ? nullptr : &refusing);
        ServerStatus::BurgerOpened = true;
        const auto mark = m.layout.journal.size();
        try {
            m.press(press);
            QFAIL("the press did not fail");
        } catch (const std::exception& e) {
            QVERIFY2(QString(e.what()).contains(name), e.what());
        }
        QCOMPARE(m.journalSince(mark), triggers(false, failing));
        QVERIFY(ServerStatus::BurgerOpened);

        // Still open: with the controller working again, the burger closes the menu.
        field.bind(&m.layout.animator(name.toStdString()));
        const auto again = m.layout.journal.size();
        m.press("burger");
        QCOMPARE(m.journalSince(again), triggers(false));
        QVERIFY(ServerStatus::BurgerOpened);
    }

    void routineAnimDoesNothing()
    {
        TestPlatform platform;
        FakeLayout layout;
        RoutineAnim routine(platform.services);
        routine.describe(layout);
        routine.created();
        routine.started();
        platform.time.advance(60);
        QVERIFY(layout.journal.empty());
        QVERIFY(layout.handlers.empty() && layout.animators.empty());
        QCOMPARE(platform.time.scheduled(), std::size_t(0));
        QCOMPARE(platform.http.count(), std::size_t(0));
    }
};

QTEST_APPLESS_MAIN(AnimationsTest)
#include "tst_animations.moc"
