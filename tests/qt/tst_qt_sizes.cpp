// Every screen at the smallest window the app allows, 320 x 560, and, run again with
// QT_SCALE_FACTOR=2, at 390 x 844; in both runs also on a phone turned on its side,
// 844 x 390: what a person reads or presses lies within the window
// (content that scrolls, within its page's width), no text is cut off or elided with the
// figures of a real server, every button is at least 44 x 44 and every icon is drawn.
// The connection screen also with the on-screen keyboard up. Each screen is saved as a PNG.
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "input/OnScreenKeyboard.h"
#include "support/PhoneStage.h"

#include <algorithm>
#include <functional>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

// Long but real: the widest addresses there are, nine-digit figures.
const QStringList longAddresses{"255.255.255.255:65535", "203.113.200.100:25565", "198.51.100.201:19132",
    "192.168.100.100:25577", "10.200.200.200:30000"};
const QString bigStats
    = QStringLiteral(R"({"servBlacklistedIps":123456789,"servWhitelistedIps":98765,"servLicenceCode":"BW-7F3A-22C9",)"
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

// Whether the part of `image` under `rect` (in the window's coordinates) shows anything
// but one colour: a drawn icon does, a shape that failed to render does not.
bool drawsSomething(const QImage& image, QRectF rect, qreal scale)
{
    const QRect pixels = QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect() & image.rect();
    if (pixels.width() < 2 || pixels.height() < 2)
        return true; // nothing of it on screen to look at
    const QRgb first = image.pixel(pixels.topLeft());
    int other = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            other += image.pixel(x, y) != first;
    return other * 100 >= pixels.width() * pixels.height(); // 1 %
}

// The last item painted at `at` (a scene point) among those that paint something, in
// Qt Quick's order: children by z, those below zero under their parent.
const QQuickItem* topmostAt(const QQuickItem* item, QPointF at)
{
    if (!item->isVisible() || item->opacity() < 0.01)
        return nullptr;
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->z() < b->z(); });
    const QQuickItem* top = nullptr;
    bool self = false;
    for (const QQuickItem* child : children) {
        if (!self && child->z() >= 0) {
            self = true;
            if (item->flags().testFlag(QQuickItem::ItemHasContents) && item->contains(item->mapFromScene(at)))
                top = item;
        }
        if (const QQuickItem* found = topmostAt(child, at))
            top = found;
    }
    if (!self && item->flags().testFlag(QQuickItem::ItemHasContents) && item->contains(item->mapFromScene(at)))
        top = item;
    return top;
}

// Whether `top` is `item` itself or the layer it is drawn into.
bool paintsAsItself(const QQuickItem* top, const QQuickItem* item)
{
    return top == item
        || (top && top->inherits("QQuickShaderEffectSource")
            && top->property("sourceItem").value<QQuickItem*>() == item);
}

// What is wrong with what the screen shows: items out of the window, texts cut off, tap
// targets too small, shapes (icons, the logo) that draw nothing.
QStringList problems(QQuickItem* root, QQuickWindow* window)
{
    QStringList out;
    const QRectF windowRect(QPointF(), QSizeF(window->size()));
    const QImage shown = window->grabWindow();
    const qreal scale = shown.width() / qreal(window->width());
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible() || effectiveOpacity(item) < 0.01)
            return;
        if (declaredByTheLayout(item)) {
            const bool isText = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
            const bool isButton = !clickHandlersOf(item).isEmpty() || item->inherits("QQuickAbstractButton");
            const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (isText || isButton || !item->objectName().isEmpty()) {
                const QQuickItem* scroller = scrollingAncestor(item);
                const QRectF within = scroller
                    ? scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()))
                    : windowRect;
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
                    out << QStringLiteral("%1 needs %2 px, has %3")
                               .arg(describe(item))
                               .arg(item->implicitWidth())
                               .arg(item->width());
            }
            // Only where it shows whole, above everything else.
            if (item->inherits("QQuickShape") && effectiveOpacity(item) > 0.5 && windowRect.contains(rect)
                && paintsAsItself(topmostAt(window->contentItem(), rect.center()), item)
                && !drawsSomething(shown, rect, scale))
                out << QStringLiteral("a shape at %1,%2 %3x%4 draws nothing")
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(rect.width())
                           .arg(rect.height());
            if (isButton && item->isEnabled() && (item->width() < 44 || item->height() < 44))
                out << QStringLiteral("%1 is a %2x%3 tap target")
                           .arg(describe(item))
                           .arg(item->width())
                           .arg(item->height());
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
    // A phone on its side.
    static constexpr QSize sideways{844, 390};

    // Each case upright at the run's size and on its side.
    template <typename... Values> static void bothWays(const char* tag, const Values&... values)
    {
        ((QTest::newRow(tag) << false) << ... << values);
        ((QTest::addRow("%s, on its side", tag) << true) << ... << values);
    }

    // The window at the size of the run, once the scene has been laid out anew.
    void resize(Phone& phone, bool onItsSide)
    {
        const QSize size = onItsSide ? sideways : size_;
        phone.window()->resize(size);
        QTRY_COMPARE(phone.app->host->currentItem()->size(), QSizeF(size));
        // Layouts polish before the next frame.
        QSignalSpy drawn(phone.window(), &QQuickWindow::frameSwapped);
        phone.window()->update();
        QVERIFY(drawn.wait());
    }
    // size-320-…, size-844x390-… at scale 1; size-scale2-…, size-scale2-844x390-… at 2.
    QString shotName(const QString& what, bool onItsSide) const
    {
        const QString side = QStringLiteral("%1x%2").arg(sideways.width()).arg(sideways.height());
        const QString run = !onItsSide ? tag_ : tag_ == QLatin1String("320") ? side : tag_ + QLatin1Char('-') + side;
        return QStringLiteral("size-%1-%2").arg(run, what);
    }

    // A person scrolls what they press into view first.
    static void press(QQuickWindow* window, QQuickItem* item)
    {
        QVERIFY(item);
        scrollIntoView(item);
        QVERIFY(waitUntilSettled(window, item));
        clickItem(window, item);
    }
    static void scrollIntoView(QQuickItem* item)
    {
        for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
            if (p->inherits("QQuickFlickable")) {
                const QRectF r = item->mapRectToItem(p, QRectF(0, 0, item->width(), item->height()));
                const qreal last = std::max(0.0, p->property("contentHeight").toReal() - p->height());
                const qreal contentY = p->property("contentY").toReal() + r.center().y() - p->height() / 2;
                if (r.top() < 0 || r.bottom() > p->height())
                    p->setProperty("contentY", std::clamp(contentY, 0.0, last));
                break;
            }
    }

    // Until what was just shown is whole and at rest, as a person looks at it, its
    // page's fade included. The pause after it alone can fall short on a loaded machine.
    static bool waitUntilShown(QQuickWindow* window, const QQuickItem* item)
    {
        return item && waitUntilSettled(window, item)
            && QTest::qWaitFor([item] { return effectiveOpacity(item) > 0.99; }, 5000);
    }

    // What is shown once the transitions that brought it (a page's fade, the keyboard
    // rising) have ended: however long those take on a loaded machine, a fault that stays
    // is reported with the screen as it then is.
    static void checkLaidOut(Phone& phone, const QString& shot)
    {
        QStringList found;
        (void)QTest::qWaitFor(
            [&] { return (found = problems(phone.app->host->currentItem(), phone.window())).isEmpty(); }, 10000);
        shoot(phone.window(), shot);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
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
        QTest::addColumn<bool>("onItsSide");
        QTest::addColumn<QString>("shown");
        bothWays("form", QStringLiteral("form"));
        bothWays("message", QStringLiteral("message"));
        bothWays("address help", QStringLiteral("ipportpanel"));
        bothWays("password help", QStringLiteral("passwordpanel"));
        bothWays("keyboard", QStringLiteral("keyboard"));
    }
    void connectionScreen()
    {
        QFETCH(bool, onItsSide);
        QFETCH(QString, shown);
        Phone phone;
        QVERIFY(phone.open("Connect", false, longAddresses));
        QQuickWindow* window = phone.window();
        resize(phone, onItsSide);
        if (shown == "message") {
            // The longest message, with a field typed full.
            press(window, phone.item("ipinput"));
            typeText(window, QStringLiteral("1.2.3.4:80:1"));
            press(window, phone.item("input"));
            typeText(window, QStringLiteral("a password long enough to fill the field"));
            press(window, phone.button({"OnClickRedeem"}));
            QTRY_COMPARE(phone.app->text("StatusText"), QStringLiteral("The IP you introduced has incorrect format!"));
        } else if (shown == "keyboard") {
            QString error;
            QQuickItem* keyboard = onScreenKeyboard(window, &error);
            QVERIFY2(keyboard, qPrintable(error));
            press(window, phone.item("ipinput"));
            QVERIFY(waitForKeyboard(keyboard, true));
            typeText(window, longAddresses.first());
            QTRY_COMPARE(phone.item("ipinput")->property("text").toString(), longAddresses.first());
        } else if (shown != "form") {
            QQuickItem* help = phone.button({shown == "ipportpanel" ? "OnClickIpPortHelp" : "OnClickPasswordHelp"});
            press(window, help);
            QTRY_VERIFY(phone.item(shown.toLatin1().constData())->isVisible());
        }
        const char* settles = shown == "message"     ? "StatusText"
            : shown == "form" || shown == "keyboard" ? "ipinput"
                                                     : nullptr;
        QVERIFY(waitUntilShown(window, settles ? phone.item(settles) : phone.item(shown.toLatin1().constData())));
        checkLaidOut(phone, shotName(QStringLiteral("connect-") + shown, onItsSide));
    }

    void dashboard_data()
    {
        QTest::addColumn<bool>("onItsSide");
        QTest::addColumn<QStringList>("handlers"); // of the menu entry pressed, none for the open menu
        QTest::addColumn<QString>("shown");
        const QString any = QStringLiteral("OnClickAnyButton");
        bothWays("home", QStringList{"OnClickHomeButton", any}, QStringLiteral("HOMEPANEL"));
        bothWays("server status", QStringList{"OnClickServerStatusButton", any}, QStringLiteral("SERVERSTATUSPANEL"));
        bothWays(
            "antibot status", QStringList{"OnClickAntiBotStatusButton", any}, QStringLiteral("ANTIBOTSTATUSPANEL"));
        bothWays("attack logs", QStringList{"OnClickAttackLogsButton", any}, QStringLiteral("ATTACKLOGSPANEL"));
        bothWays("global stats", QStringList{"OnClickGlobalStatsButton", any}, QStringLiteral("GLOBALSTATSPANEL"));
        bothWays("ranking", QStringList{"OnClickRankingButton", any}, QStringLiteral("RANKINGPANEL"));
        bothWays("menu", QStringList{}, QStringLiteral("menu"));
        // The sheets open over the menu, which stays open beneath.
        bothWays("alert settings", QStringList{"OnClickOpenAlertSettings"}, QStringLiteral("AlertSettingsPanel"));
        bothWays("disconnect", QStringList{"OnClickDisconnect"}, QStringLiteral("DisconnectConfirmPanel"));
    }
    void dashboard()
    {
        QFETCH(bool, onItsSide);
        QFETCH(QStringList, handlers);
        QFETCH(QString, shown);
        Phone phone;
        phone.stats = bigStats;
        QVERIFY(phone.open("MainMenu", true));
        phone.answerAll();
        QQuickWindow* window = phone.window();
        resize(phone, onItsSide);
        openMenu(phone);
        const bool sheet = handlers.size() == 1;
        // The last of the entries, which the drawer scrolls to where the window is short.
        QQuickItem* last = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (last = phone.button({"OnClickDisconnect"})); }));
        if (!handlers.isEmpty()) {
            QQuickItem* button = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (button = phone.button(handlers)); }));
            press(window, button);
            QTRY_VERIFY(phone.item(shown.toLatin1().constData())->isVisible());
            if (!sheet) {
                QTRY_COMPARE(phone.menuState(), QStringLiteral("closed"));
                QVERIFY(phone.menuSettled());
            }
        } else {
            scrollIntoView(last);
            QVERIFY(waitUntilSettled(window, last));
        }
        const QByteArray settles = shown == "menu" ? QByteArray("HOMEPANEL") : shown.toLatin1();
        QVERIFY(waitUntilShown(window, phone.item(settles.constData())));
        checkLaidOut(phone, shotName(QStringLiteral("dashboard-") + shown.toLower(), onItsSide));
    }
};

int main(int argc, char* argv[])
{
    useOnScreenKeyboard(); // the input method is chosen as the application starts
    QGuiApplication app(argc, argv);
    TestQtSizes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qt_sizes.moc"
