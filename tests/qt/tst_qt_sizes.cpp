// Every screen at the smallest window the app allows, 320 x 560, and, run again with
// QT_SCALE_FACTOR=2, at 390 x 844: what a person reads or presses lies within the window
// (content that scrolls, within its page's width), no text is cut off or elided with the
// figures of a real server, and every button is at least 44 x 44. Each screen is saved
// as a PNG.
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "support/PhoneStage.h"

#include <algorithm>
#include <functional>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// Long but real: the widest addresses there are, nine-digit figures.
const QStringList longAddresses{"255.255.255.255:65535", "203.113.200.100:25565", "198.51.100.201:19132",
    "192.168.100.100:25577", "10.200.200.200:30000"};
const QString bigStats = QStringLiteral(
    R"({"servBlacklistedIps":123456789,"servWhitelistedIps":98765,"servLicenceCode":"BW-7F3A-22C9",)"
    R"("globalBlacklistedIps":987654321,"globalWhitelistedIps":4321098,"serversUsingBrimwall":32109,)"
    R"("topBlacklistSize":500000000,"topWhitelistSize":2000000})");

bool declaredByTheLayout(const QObject* o)
{
    const QQmlContext* context = qmlContext(o);
    return context && !context->baseUrl().toString().startsWith(QLatin1String("qrc:/qt-project.org/"));
}

qreal effectiveOpacity(const QQuickItem* item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The scrolling view an item's content lies in, if any.
const QQuickItem* scrollingAncestor(const QQuickItem* item)
{
    for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            return p;
    return nullptr;
}

QString describe(const QQuickItem* item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = clickHandlersOf(item).join('+');
    if (name.isEmpty() && item->inherits("QQuickText"))
        name = QLatin1Char('"') + item->property("text").toString().left(40) + QLatin1Char('"');
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className());
    return name;
}

// What is wrong with what the screen shows: items out of the window, texts cut off, tap
// targets too small.
QStringList problems(QQuickItem* root, QQuickWindow* window)
{
    QStringList out;
    const QRectF windowRect(QPointF(), QSizeF(window->size()));
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || effectiveOpacity(item) < 0.01)
            return;
        if (declaredByTheLayout(item)) {
            const bool isText = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
            const bool isButton = !clickHandlersOf(item).isEmpty() || item->inherits("QQuickAbstractButton");
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (isText || isButton || !item->objectName().isEmpty()) {
                const QQuickItem* scroller = scrollingAncestor(item);
                const QRectF within
                    = scroller ? scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height())) : windowRect;
                const bool fits = rect.left() >= within.left() - 0.5 && rect.right() <= within.right() + 0.5
                    && (scroller || (rect.top() >= within.top() - 0.5 && rect.bottom() <= within.bottom() + 0.5));
                if (!fits && rect.width() > 0 && rect.height() > 0)
                    out << QStringLiteral("%1 lies at %2,%3 %4x%5, beyond %6")
                               .arg(describe(item))
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height())
                               .arg(scroller ? QStringLiteral("its page") : QStringLiteral("the window"));
            }
            if (isText) {
                if (item->property("truncated").toBool())
                    out << describe(item) + QStringLiteral(" is cut off");
                const bool free = item->property("wrapMode").toInt() == 0 && item->property("elide").toInt() == 0
                    && item->property("fontSizeMode").toInt() == 0;
                if (free && item->implicitWidth() > item->width() + 0.5)
                    out << QStringLiteral("%1 needs %2 px, has %3").arg(describe(item)).arg(item->implicitWidth()).arg(item->width());
            }
            if (isButton && item->isEnabled() && (item->width() < 44 || item->height() < 44))
                out << QStringLiteral("%1 is a %2x%3 tap target").arg(describe(item)).arg(item->width()).arg(item->height());
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return out;
}

} // namespace

class TestQtSizes : public QObject {
    Q_OBJECT

    QSize size_;
    QString tag_;

    // The window at the size of the run, once the scene has been laid out anew.
    void resize(Phone& phone)
    {
        phone.window()->resize(size_);
        QTRY_COMPARE(phone.app->host->currentItem()->size(), QSizeF(size_));
        QTest::qWait(50); // layouts polish before the next frame
    }

    // A person scrolls what they press into view first.
    static void press(QQuickWindow* window, QQuickItem* item)
    {
        QVERIFY(item);
        for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
            if (p->inherits("QQuickFlickable")) {
                const QRectF r = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
                const qreal last = std::max(0.0, p->property("contentHeight").toReal() - p->height());
                const qreal contentY = p->property("contentY").toReal() + r.center().y() - p->height() / 2;
                if (r.top() < 0 || r.bottom() > p->height())
                    p->setProperty("contentY", std::clamp(contentY, 0.0, last));
                break;
            }
        QVERIFY(waitUntilSettled(window, item));
        clickItem(window, item);
    }

    static void openMenu(Phone& phone)
    {
        QQuickItem* burger = phone.button(burgerHandlers);
        QVERIFY(burger);
        clickItem(phone.window(), burger);
        QTRY_COMPARE(phone.menuState(), QStringLiteral("open"));
        QVERIFY(phone.menuSettled());
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // Scale 2 (QT_SCALE_FACTOR=2) on a common phone's window; scale 1 on the smallest.
        const bool scaled = QGuiApplication::primaryScreen()->devicePixelRatio() >= 2;
        size_ = scaled ? QSize(390, 844) : QSize(320, 560);
        tag_ = scaled ? QStringLiteral("scale2") : QStringLiteral("320");
        qInfo().noquote() << "window" << size_.width() << "x" << size_.height() << "at scale"
                          << QGuiApplication::primaryScreen()->devicePixelRatio();
    }

    void connectionScreen_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("form") << "form";
        QTest::newRow("message") << "message";
        QTest::newRow("address help") << "ipportpanel";
        QTest::newRow("password help") << "passwordpanel";
    }
    void connectionScreen()
    {
        QFETCH(QString, shown);
        Phone phone;
        QVERIFY(phone.open("Connect", false, longAddresses));
        QQuickWindow* window = phone.window();
        resize(phone);
        if (shown == "message") {
            // The longest message, with a field typed full.
            press(window, phone.item("ipinput"));
            typeText(window, QStringLiteral("1.2.3.4:80:1"));
            press(window, phone.item("input"));
            typeText(window, QStringLiteral("a password long enough to fill the field"));
            press(window, phone.button({"OnClickRedeem"}));
            QTRY_COMPARE(phone.app->text("StatusText"), QStringLiteral("The IP you introduced has incorrect format!"));
        } else if (shown != "form") {
            QQuickItem* help = phone.button({shown == "ipportpanel" ? "OnClickIpPortHelp" : "OnClickPasswordHelp"});
            press(window, help);
            QTRY_VERIFY(phone.item(shown.toLatin1().constData())->isVisible());
        }
        QTest::qWait(400); // transitions settle
        const QStringList found = problems(phone.app->host->currentItem(), window);
        shoot(window, QStringLiteral("size-%1-connect-%2").arg(tag_, shown));
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void dashboard_data()
    {
        QTest::addColumn<QString>("handler"); // the menu button pressed, or "" for the open menu
        QTest::addColumn<QString>("panel");
        QTest::newRow("home") << "OnClickHomeButton"
                              << "HOMEPANEL";
        QTest::newRow("server status") << "OnClickServerStatusButton"
                                       << "SERVERSTATUSPANEL";
        QTest::newRow("antibot status") << "OnClickAntiBotStatusButton"
                                        << "ANTIBOTSTATUSPANEL";
        QTest::newRow("attack logs") << "OnClickAttackLogsButton"
                                     << "ATTACKLOGSPANEL";
        QTest::newRow("global stats") << "OnClickGlobalStatsButton"
                                      << "GLOBALSTATSPANEL";
        QTest::newRow("ranking") << "OnClickRankingButton"
                                 << "RANKINGPANEL";
        QTest::newRow("menu") << ""
                              << "menu";
    }
    void dashboard()
    {
        QFETCH(QString, handler);
        QFETCH(QString, panel);
        Phone phone;
        phone.stats = bigStats;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        resize(phone);
        openMenu(phone);
        if (!handler.isEmpty()) {
            QQuickItem* button = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (button = phone.button({handler, "OnClickAnyButton"})); }));
            QVERIFY(waitUntilSettled(window, button));
            clickItem(window, button);
            QTRY_VERIFY(phone.item(panel.toLatin1().constData())->isVisible());
            QTRY_COMPARE(phone.menuState(), QStringLiteral("closed"));
            QVERIFY(phone.menuSettled());
        } else {
            QQuickItem* last = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (last = phone.button({"OnClickRankingButton", "OnClickAnyButton"})); }));
            QVERIFY(waitUntilSettled(window, last));
        }
        QTest::qWait(400); // the page's own fade
        const QStringList found = problems(phone.app->host->currentItem(), window);
        shoot(window, QStringLiteral("size-%1-dashboard-%2").arg(tag_, panel.toLower()));
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
};

QTEST_MAIN(TestQtSizes)
#include "tst_qt_sizes.moc"
