// The real screens under a phone's input: taps by touch, edge swipes that open and close the
// side menu as the burger button does, pull to refresh on a panel, the recent servers'
// chips, and the on-screen keyboard (Qt's own, through the input method, as a phone's).
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "input/OnScreenKeyboard.h"
#include "qt/scene/QmlBinder.h"
#include "support/PhoneStage.h"

#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

Q_DECLARE_METATYPE(brimwall::testing::Pointer)

namespace {

// A point of the window, by the fraction of its size.
QPoint at(QQuickWindow* window, qreal x, qreal y)
{
    return QPoint(int(window->width() * x), int(window->height() * y));
}

// What the focused item asks of the input method, as the platform's input context reads it.
Qt::InputMethodHints hintsOfFocus()
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return {};
    QInputMethodQueryEvent query(Qt::ImHints);
    QCoreApplication::sendEvent(focus, &query);
    return Qt::InputMethodHints(query.value(Qt::ImHints).toInt());
}

// An item's rectangle in the window.
QRectF inWindow(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

} // namespace

class TestQtPhone : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    // ---- the connection screen ---------------------------------------------------------

    void recentServersAreChips()
    {
        Phone phone;
        const QStringList recent{"203.0.113.7:25565", "198.51.100.20:19132", "192.0.2.1:25566"};
        QVERIFY(phone.open("Connect", false, recent));
        QStringList shown;
        for (QQuickItem* chip : phone.rows("RecentServerList"))
            shown << chip->property("text").toString();
        QCOMPARE(shown, recent);
        shoot(phone.window(), QStringLiteral("connect-recent-servers"));
        // The address field stays as it was until a chip is tapped.
        QCOMPARE(phone.item("ipinput")->property("text").toString(), QString());
    }

    // Taps by touch: a chip fills the address field and hands the focus to the password, its
    // cross forgets it, the help button opens its sheet, the submit button checks.
    void theConnectionScreenByTouch()
    {
        Phone phone;
        QVERIFY(phone.open("Connect", false, {"203.0.113.7:25565", "198.51.100.20:19132"}));
        QQuickWindow* window = phone.window();
        QQuickItem* address = phone.item("ipinput");
        QQuickItem* password = phone.item("input");
        QVERIFY(address && password);

        touchTapItem(window, address);
        typeText(window, QStringLiteral("10.0"));
        QQuickItem* chip = phone.rowButton("RecentServerList", 1, "OnClickRecentServer");
        QVERIFY(chip);
        touchTapItem(window, chip);
        QTRY_COMPARE(address->property("text").toString(), QStringLiteral("198.51.100.20:19132"));
        QTRY_VERIFY(password->hasActiveFocus());
        QCOMPARE(password->property("text").toString(), QString());

        touchTapItem(window, phone.rowButton("RecentServerList", 0, "OnClickRemoveRecentServer"));
        QTRY_COMPARE(phone.rows("RecentServerList").size(), 1);
        QCOMPARE(
            phone.rows("RecentServerList").first()->property("text").toString(), QStringLiteral("198.51.100.20:19132"));
        QCOMPARE(QString::fromStdU16String(phone.app->store.get(RecentServers::key)),
            QStringLiteral(R"(["198.51.100.20:19132"])"));

        QQuickItem* help = phone.button({"OnClickIpPortHelp"});
        touchTapItem(window, help);
        QTRY_VERIFY(phone.item("ipportpanel")->isVisible());
        QQuickItem* cross = buttonFor(phone.app->host->currentItem(), {"OnClickCloseCross"}, phone.item("ipportpanel"));
        QVERIFY(waitUntilSettled(window, cross));
        touchTapItem(window, cross);
        QTRY_VERIFY(!phone.item("ipportpanel")->isVisible());

        touchTapItem(window, phone.button({"OnClickRedeem"}));
        QTRY_COMPARE(phone.app->text("StatusText"), QStringLiteral("You must introduce a password!"));
        touchTapItem(window, password);
        typeText(window, QStringLiteral("secret"));
        touchTapItem(window, phone.button({"OnClickRedeem"}));
        QTRY_COMPARE(phone.http->count(), std::size_t(1));
        QVERIFY2(phone.http->last().body.find("ip=198.51.100.20%3a19132&") != std::string::npos,
            phone.http->last().body.c_str());
    }

    // What each field asks of the phone's keyboard: the address a layout of digits, "."
    // and ":" with nothing guessed; the password hidden and sensitive, shown on screen or not.
    void theFieldsAskTheKeyboardForTheirLayout_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("revealed"); // the password shown by its eye
        QTest::addColumn<Qt::InputMethodHints>("wanted");
        QTest::addColumn<Qt::InputMethodHints>("unwanted");
        const Qt::InputMethodHints noGuess = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
        const Qt::InputMethodHints secret = Qt::ImhHiddenText | Qt::ImhSensitiveData;
        const Qt::InputMethodHints numbers = Qt::ImhPreferNumbers | Qt::ImhLatinOnly;
        // None of the layouts of one kind alone: ":" is in none of them.
        const Qt::InputMethodHints onlySome = Qt::ImhDigitsOnly | Qt::ImhFormattedNumbersOnly
            | Qt::ImhDialableCharactersOnly | Qt::ImhEmailCharactersOnly | Qt::ImhUrlCharactersOnly;
        QTest::newRow("address") << "ipinput" << false << (noGuess | numbers) << (secret | onlySome);
        QTest::newRow("password") << "input" << false << (noGuess | secret) << numbers;
        QTest::newRow("password, shown") << "input" << true << (noGuess | secret) << numbers;
    }
    void theFieldsAskTheKeyboardForTheirLayout()
    {
        QFETCH(QString, field);
        QFETCH(bool, revealed);
        QFETCH(Qt::InputMethodHints, wanted);
        QFETCH(Qt::InputMethodHints, unwanted);
        Phone phone;
        QVERIFY(phone.open("Connect", false));
        QQuickWindow* window = phone.window();
        QQuickItem* input = phone.item(qPrintable(field));
        QVERIFY(input);
        touchTapItem(window, input);
        QTRY_VERIFY(input->hasActiveFocus());
        if (revealed) {
            QQuickItem* eye = nullptr;
            for (QQuickItem* item : input->parentItem()->findChildren<QQuickItem*>())
                if (item->property("revealed").isValid())
                    eye = item;
            QVERIFY(eye);
            touchTapItem(window, eye);
            QTRY_COMPARE(input->property("echoMode").toInt(), 0 /* TextInput.Normal */);
            touchTapItem(window, input);
        }
        QTRY_COMPARE(QGuiApplication::focusObject(), input);
        const Qt::InputMethodHints hints = hintsOfFocus();
        QVERIFY2((hints & wanted) == wanted, qPrintable(QString::number(hints.toInt(), 16)));
        QVERIFY2(!(hints & unwanted), qPrintable(QString::number(hints.toInt(), 16)));
    }

    // With the keyboard up over the bottom of the screen, the field tapped and the Connect
    // button lie above it, or, where both do not fit (the address on a phone on its side,
    // with the recent servers and the password between), the field. The address is typed
    // on the keyboard's own keys, the password too, and Connect sends them.
    void theKeyboardLeavesTheFieldAndConnectInSight_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("connectInSightOfAddress");
        QTest::newRow("small phone") << QSize(320, 560) << true;
        QTest::newRow("phone") << QSize(390, 844) << true;
        QTest::newRow("on its side") << QSize(844, 390) << false;
    }
    void theKeyboardLeavesTheFieldAndConnectInSight()
    {
        QFETCH(QSize, window);
        QFETCH(bool, connectInSightOfAddress);
        Phone phone;
        QVERIFY(phone.open("Connect", false, {"203.0.113.7:25565", "198.51.100.20:19132", "192.0.2.1:25566"}));
        QQuickWindow* w = phone.window();
        w->resize(window);
        QTRY_COMPARE(phone.app->host->currentItem()->size(), QSizeF(window));
        QString error;
        QQuickItem* keyboard = onScreenKeyboard(w, &error);
        QVERIFY2(keyboard, qPrintable(error));
        QQuickItem* connect = phone.button({"OnClickRedeem"});
        QVERIFY(connect);

        // Up from the field tapped: what lies between 0 and the keyboard's top is in sight.
        qreal keyboardTop = w->height();
        const auto inSight = [&](const QQuickItem* item) {
            const QRectF r = inWindow(item);
            return r.top() >= 0 && r.bottom() <= keyboardTop;
        };
        const auto where = [&](const QQuickItem* item) {
            return QStringLiteral("%1 at %2..%3, the keyboard from %4")
                .arg(item->objectName().isEmpty() ? QStringLiteral("Connect") : item->objectName())
                .arg(inWindow(item).top())
                .arg(inWindow(item).bottom())
                .arg(keyboardTop);
        };
        const auto scrollToSight
            = [&](const QQuickItem* item) { QVERIFY2(dragIntoSight(w, item, keyboardTop), qPrintable(where(item))); };
        const auto typeInto = [&](const char* name, const QString& text, bool connectInSight) {
            QQuickItem* input = phone.item(name);
            QVERIFY(input);
            scrollToSight(input);
            touchTapItem(w, input);
            QTRY_VERIFY(input->hasActiveFocus());
            QVERIFY(waitForKeyboard(keyboard, true));
            keyboardTop = keyboard->y();
            QCOMPARE(QGuiApplication::inputMethod()->keyboardRectangle().top(), keyboardTop);
            QTRY_VERIFY2(inSight(input), qPrintable(where(input)));
            if (connectInSight)
                QTRY_VERIFY2(inSight(connect), qPrintable(where(connect)));
            QVERIFY(waitUntilSettled(w, input));
            shoot(w, QStringLiteral("connect-keyboard-%1x%2-%3").arg(window.width()).arg(window.height()).arg(name));
            for (const QChar c : text) {
                QQuickItem* key = nullptr;
                QVERIFY2(QTest::qWaitFor([&] { return (key = keyboardKey(keyboard, QString(c))); }),
                    qPrintable(QStringLiteral("no key for %1").arg(c)));
                touchTapItem(w, key);
            }
            QTRY_COMPARE(input->property("text").toString(), text);
            QVERIFY(inSight(input));
        };

        // Before the keyboard, Connect lies low on the screen or beyond it.
        QVERIFY2(inWindow(connect).bottom() > w->height() * 0.6, qPrintable(where(connect)));
        typeInto("ipinput", QStringLiteral("10.0.0.7:25565"), connectInSightOfAddress);
        typeInto("input", QStringLiteral("secret"), true);
        scrollToSight(connect);
        touchTapItem(w, connect);
        QTRY_COMPARE(phone.http->count(), std::size_t(1));
        QVERIFY2(
            phone.http->last().body.find("ip=10.0.0.7%3a25565&") != std::string::npos, phone.http->last().body.c_str());
    }

    // ---- the dashboard ---------------------------------------------------------------------

    // The burger and the six menu buttons by touch; on a phone on its side, the drawer
    // scrolls to the buttons beyond the window's bottom.
    void theMenuByTouch_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("upright") << QSize(390, 844);
        QTest::newRow("on its side") << QSize(844, 390);
    }
    void theMenuByTouch()
    {
        QFETCH(QSize, size);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        window->resize(size);
        QTRY_COMPARE(phone.app->host->currentItem()->size(), QSizeF(size));
        const QList<QPair<QString, QString>> buttons{{"OnClickServerStatusButton", "SERVERSTATUSPANEL"},
            {"OnClickAntiBotStatusButton", "ANTIBOTSTATUSPANEL"}, {"OnClickAttackLogsButton", "ATTACKLOGSPANEL"},
            {"OnClickGlobalStatsButton", "GLOBALSTATSPANEL"}, {"OnClickRankingButton", "RANKINGPANEL"},
            {"OnClickHomeButton", "HOMEPANEL"}};
        for (const auto& [handler, panel] : buttons) {
            QQuickItem* burger = phone.button(burgerHandlers);
            QVERIFY(burger);
            touchTapItem(window, burger);
            QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
            QQuickItem* button = nullptr;
            QVERIFY2(QTest::qWaitFor([&] {
                return (button = phone.button({handler, "OnClickAnyButton"}));
            }),
                qPrintable(handler));
            QVERIFY2(dragIntoSight(window, button), qPrintable(handler));
            QVERIFY(waitUntilSettled(window, button));
            touchTapItem(window, button);
            QTRY_VERIFY2(phone.item(panel.toLatin1().constData())->isVisible(), qPrintable(panel));
            QTRY_COMPARE(phone.menuState(), QStringLiteral("closed"));
            QVERIFY(phone.menuSettled());
        }
        QCOMPARE(phone.app->text("Header"), QStringLiteral("HOME"));
    }

    // A swipe from the left edge opens the menu and a swipe back closes it, each as one
    // press of the burger: the same seven triggers in the same order, and the burger goes
    // on from the state they left. The swipe back starts on a menu button, which stays
    // unpressed, or on the scrim, which closes only once.
    void edgeSwipeOpensAndSwipeBackCloses_data()
    {
        QTest::addColumn<Pointer>("pointer");
        QTest::addColumn<bool>("backOnTheScrim");
        QTest::newRow("touch, back on the drawer") << Pointer::touch << false;
        QTest::newRow("touch, back on the scrim") << Pointer::touch << true;
        QTest::newRow("mouse, back on the drawer") << Pointer::mouse << false;
        QTest::newRow("mouse, back on the scrim") << Pointer::mouse << true;
    }
    void edgeSwipeOpensAndSwipeBackCloses()
    {
        QFETCH(Pointer, pointer);
        QFETCH(bool, backOnTheScrim);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();

        const int y = window->height() / 2;
        drag(window, pointer, QPoint(6, y), QPoint(160, y + 10));
        QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
        QCOMPARE(phone.triggers, openingTriggers);
        QVERIFY(phone.menuSettled());
        if (pointer == Pointer::touch && !backOnTheScrim)
            shoot(window, QStringLiteral("dashboard-menu-swipe"));

        QQuickItem* ranking = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (ranking = phone.button({"OnClickRankingButton", "OnClickAnyButton"}));
        }));
        QVERIFY(waitUntilSettled(window, ranking));
        const QPoint from = backOnTheScrim ? QPoint(window->width() - 20, y) : centreInWindow(ranking);
        drag(window, pointer, from, from - QPoint(150, 0));
        QTRY_COMPARE(phone.menuState(), QStringLiteral("closed"));
        QVERIFY(phone.menuSettled());
        QTest::qWait(100); // a stray second press would come now
        QCOMPARE(phone.triggers, openingTriggers + closingTriggers);
        QVERIFY(phone.item("HOMEPANEL")->isVisible());
        QVERIFY(!phone.item("RANKINGPANEL")->isVisible());

        touchTapItem(window, phone.button(burgerHandlers));
        QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
        QCOMPARE(phone.triggers, openingTriggers + closingTriggers + openingTriggers);
        QVERIFY2(phone.app->logLines.filter(QStringLiteral("Unhandled error")).isEmpty(),
            qPrintable(phone.app->logLines.join('\n')));
    }

    // Drags that are no swipe of the menu's change nothing.
    void dragsThatAreNoSwipe_data()
    {
        QTest::addColumn<bool>("menuOpen"); // before the drag
        QTest::addColumn<QPointF>("from");  // by the window's size
        QTest::addColumn<QPoint>("by");
        QTest::newRow("from too far into the screen") << false << QPointF(0.15, 0.5) << QPoint(150, 0);
        QTest::newRow("too short") << false << QPointF(0.01, 0.5) << QPoint(30, 0);
        QTest::newRow("to the left from the edge") << false << QPointF(0.05, 0.5) << QPoint(-20, 0);
        QTest::newRow("down along the edge") << false << QPointF(0.01, 0.3) << QPoint(6, 200);
        QTest::newRow("to the right on the open menu") << true << QPointF(0.3, 0.5) << QPoint(150, 0);
        QTest::newRow("too short on the open menu") << true << QPointF(0.5, 0.5) << QPoint(-30, 0);
    }
    void dragsThatAreNoSwipe()
    {
        QFETCH(bool, menuOpen);
        QFETCH(QPointF, from);
        QFETCH(QPoint, by);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        if (menuOpen) {
            touchTapItem(window, phone.button(burgerHandlers));
            QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
            QVERIFY(phone.menuSettled());
        }
        const QStringList before = phone.triggers;
        const QPoint start = at(window, from.x(), from.y());
        drag(window, Pointer::touch, start, start + by);
        QTest::qWait(100);
        QCOMPARE(phone.triggers, before);
        QCOMPARE(phone.menuState(), menuOpen ? QStringLiteral("open") : QStringLiteral("closed"));
    }

    // Pulling the page down from its top refreshes once; the indicator turns while that
    // refresh runs and stops when it has ended; a pull meanwhile sends nothing.
    void pullToRefresh_data()
    {
        QTest::addColumn<Pointer>("pointer");
        QTest::addColumn<QSize>("size");
        QTest::newRow("touch") << Pointer::touch << QSize(390, 844);
        QTest::newRow("mouse") << Pointer::mouse << QSize(390, 844);
        QTest::newRow("touch, on its side") << Pointer::touch << QSize(844, 390);
    }
    void pullToRefresh()
    {
        QFETCH(Pointer, pointer);
        QFETCH(QSize, size);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        window->resize(size);
        QTRY_COMPARE(phone.app->host->currentItem()->size(), QSizeF(size));
        const QString side = size.width() > size.height() ? QStringLiteral("-side") : QString();
        QQuickItem* indicator = phone.item("PullRefreshState");
        QVERIFY(indicator);
        QCOMPARE(indicator->state(), QStringLiteral("idle"));
        QVERIFY(!indicator->property("spinning").toBool());
        QVERIFY(!indicator->isVisible());
        const std::size_t before = phone.statusRequests();

        {
            Drag pull(window, pointer, at(window, 0.5, 0.25));
            pull.moveTo(at(window, 0.5, 0.25) + QPoint(0, 220));
            if (pointer == Pointer::touch)
                shoot(window, QStringLiteral("dashboard-pull-arrow") + side);
            QCOMPARE(phone.statusRequests(), before); // not before it is let go
            pull.release();
        }
        QTRY_COMPARE(phone.statusRequests(), before + 1);
        QCOMPARE(indicator->state(), QStringLiteral("refreshing"));
        QVERIFY(indicator->property("spinning").toBool());
        QTRY_VERIFY(indicator->isVisible());
        if (pointer == Pointer::touch)
            shoot(window, QStringLiteral("dashboard-pull-refresh") + side);

        drag(window, pointer, at(window, 0.5, 0.25), at(window, 0.5, 0.25) + QPoint(0, 220));
        QTest::qWait(100);
        QCOMPARE(phone.statusRequests(), before + 1);

        phone.answerAll();
        QCOMPARE(indicator->state(), QStringLiteral("idle"));
        QVERIFY(!indicator->property("spinning").toBool());
        QTRY_VERIFY(!indicator->isVisible());

        drag(window, pointer, at(window, 0.5, 0.25), at(window, 0.5, 0.25) + QPoint(0, 220));
        QTRY_COMPARE(phone.statusRequests(), before + 2);
    }

    // A drag that is no pull from the top sends nothing.
    void dragsThatAreNoPull_data()
    {
        QTest::addColumn<bool>("scrolledDown"); // to the end of the page, before the drag
        QTest::addColumn<QPoint>("by");
        QTest::newRow("too short") << false << QPoint(0, 40);
        QTest::newRow("upwards") << false << QPoint(0, -220);
        QTest::newRow("begun below the top, scrolled back past it") << true << QPoint(0, 320);
    }
    void dragsThatAreNoPull()
    {
        QFETCH(bool, scrolledDown);
        QFETCH(QPoint, by);
        Phone phone;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        window->resize(320, 560); // the home page scrolls there
        QQuickItem* flick = nullptr;
        for (QQuickItem* child : phone.item("HOMEPANEL")->childItems())
            if (child->inherits("QQuickFlickable"))
                flick = child;
        QVERIFY(flick);
        if (scrolledDown) {
            QTRY_VERIFY(flick->property("contentHeight").toReal() > flick->height() + 10);
            flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        }
        const std::size_t before = phone.statusRequests();
        const QPoint start = at(window, 0.5, by.y() > 0 ? 0.2 : 0.8);
        drag(window, Pointer::touch, start, start + by);
        QTest::qWait(100);
        QCOMPARE(phone.statusRequests(), before);
        QCOMPARE(phone.item("PullRefreshState")->state(), QStringLiteral("idle"));
        if (scrolledDown)
            QCOMPARE(flick->property("contentY").toReal(), 0.0); // it did scroll back
    }

    // The gestures alone, with the menu held where the row puts it: a swipe presses the
    // burger (both its handlers, once) only when the menu rests in the state the swipe
    // leaves; while it moves, a swipe adds nothing to the burger's own press.
    void aSwipePressesTheBurgerOnlyWhenTheMenuRests_data()
    {
        QTest::addColumn<bool>("menuShown");
        QTest::addColumn<qreal>("reveal");
        QTest::addColumn<int>("direction"); // 1 from the left edge to the right, -1 back
        QTest::addColumn<int>("presses");
        QTest::newRow("closed, swiped open") << false << 0.0 << 1 << 1;
        QTest::newRow("opening, swiped open") << true << 0.4 << 1 << 0;
        QTest::newRow("closing, swiped open") << false << 0.4 << 1 << 0;
        QTest::newRow("open, swiped open") << true << 1.0 << 1 << 0;
        QTest::newRow("open, swiped closed") << true << 1.0 << -1 << 1;
        QTest::newRow("opening, swiped closed") << true << 0.6 << -1 << 0;
        QTest::newRow("closing, swiped closed") << false << 0.6 << -1 << 0;
        QTest::newRow("closed, swiped closed") << false << 0.0 << -1 << 0;
    }
    void aSwipePressesTheBurgerOnlyWhenTheMenuRests()
    {
        QFETCH(bool, menuShown);
        QFETCH(qreal, reveal);
        QFETCH(int, direction);
        QFETCH(int, presses);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(QStringLiteral(R"(
import QtQuick
import Brimwall
Item {
    Gestures { anchors.fill: parent; menuShown: %1; menuReveal: %2; topInset: 60 }
}
)")
                              .arg(menuShown ? "true" : "false")
                              .arg(reveal)
                              .toUtf8(),
            QUrl(QStringLiteral("file:///layout/Test.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(390, 600);
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(390, 600));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QmlBinder binder(root.get(), {});
        int burger = 0, hideOrShow = 0;
        binder.handler("BurgerMenuClick", [&] { ++burger; });
        binder.handler("OnClickBurgerHideOrShowPanel", [&] { ++hideOrShow; });
        binder.connectButtons();
        const int y = 300;
        if (direction > 0)
            drag(&window, Pointer::touch, QPoint(6, y), QPoint(160, y + 10));
        else
            drag(&window, Pointer::touch, QPoint(300, y), QPoint(150, y));
        QCOMPARE(burger, presses);
        QCOMPARE(hideOrShow, presses);
    }
};

int main(int argc, char* argv[])
{
    useOnScreenKeyboard(); // the input method is chosen as the application starts
    QGuiApplication app(argc, argv);
    TestQtPhone test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qt_phone.moc"
