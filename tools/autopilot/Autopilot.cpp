/*
 * Drives the running app through its window as a person would, from the first screen to the
 * dashboard, and saves screenshots on the way. run() picks the path by mode; its helpers find
 * objects by name or by click handler, act on them, then wait in waitFor() until the app shows the
 * effect. The waits share one deadline that starts with the constructor, and one that runs out
 * throws Failure. Changes outside the app are requested by ask() on standard output and seen to
 * arrive by waitForFreshness(). Several steps count on the side menu being left open or closed by
 * the step before.
 */
#include "Autopilot.h"

#include "dashboard/Panels.h"
#include "dashboard/Statistics.h"
#include "input/OnScreenKeyboard.h"
#include "input/QuickInput.h"
#include "qt/scene/QmlDeferredPart.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

namespace brimwall::autopilot {

using namespace brimwall::input;

namespace {

const QString placeholder = QStringLiteral("\u2014"); // what a card shows before the app writes it

// label is the object name that text() looks up; caption is what the printed summary calls it.
struct Figure {
    const char* label;
    const char* caption;
};

// The protection statistics.
const std::vector<Figure> statisticFigures = [] {
    std::vector<Figure> out;
    for (const brimwall::Statistic& s : brimwall::statistics)
        out.push_back({s.label, s.caption});
    return out;
}();

constexpr Figure status[] = {
    {"ServerStatusText", "Server status"},
    {"BungeeVersionText", "Proxy version"},
    {"OnlinePlayersText", "Players"},
};

// One stop of the tour: the click handler of its menu entry, the panel's object name, the header
// text that shows it has arrived, and the screenshot's name without extension.
struct PanelVisit {
    QString handler;
    const char* panel;
    QString header;
    QString file;
};

// The six panels in menu order, each saved as "NN-header-in-lower-case" from 03 on.
const std::vector<PanelVisit> panels = [] {
    std::vector<PanelVisit> out;
    for (const brimwall::PanelEntry& p : brimwall::panels) {
        const QString header = QString::fromStdU16String(std::u16string(p.header));
        // The number comes from the entry's place: the second one, with the header "Server
        // Status", becomes 04-server-status. Adding or moving a panel therefore renames files, and
        // a seventh would run into 09-fresh.
        const QString file = QStringLiteral("%1-%2")
                                 .arg(out.size() + 3, 2, 10, QLatin1Char('0'))
                                 .arg(header.toLower().replace(QLatin1Char(' '), QLatin1Char('-')));
        // The handler is copied with its explicit length, so it need not end in a zero.
        out.push_back({QString::fromUtf8(p.handler.data(), qsizetype(p.handler.size())), p.panel, header, file});
    }
    return out;
}();

const QStringList burger{QStringLiteral("BurgerMenuClick"), QStringLiteral("OnClickBurgerHideOrShowPanel")};

// A label still empty counts as unwritten, just like one that shows the dash.
bool written(const QString& value) { return !value.isEmpty() && value != placeholder; }

} // namespace

// The timeout is read from options_, because the parameter has been moved from by then. options_
// must therefore be declared before deadline_ in the class.
Autopilot::Autopilot(AppShell& shell, Options options)
    : shell_(shell), options_(std::move(options)), deadline_(std::chrono::seconds(options_.timeoutSeconds))
{
    clock_.start();
}

// Returns when the chosen mode has seen what it came for and throws Failure otherwise. The
// password is handed on and does not become part of any message.
void Autopilot::run(const QString& password)
{
    waitForFirstScreen();
    // This mode types nothing: it passes only if the app reaches the dashboard from a stored
    // address.
    if (options_.mode == Mode::expectDashboard) {
        if (!showing("MainMenu"))
            throw Failure(QStringLiteral("the app opened the connection screen: no server address is stored in %1")
                              .arg(shell_.store().fileName()));
        const QString shown = text("ServerIPText");
        // Without an address in the options, whichever one is stored will do.
        if (!options_.address.isEmpty() && shown != options_.address)
            throw Failure(QStringLiteral("the dashboard is for '%1', not %2").arg(shown, options_.address));
        std::printf("dashboard shown without typing, for %s\n", qPrintable(shown));
        if (!options_.screenshotDir.isEmpty())
            shoot(QStringLiteral("dashboard"));
        return;
    }
    // From here on the connection screen is needed, and a stored address would have skipped it.
    if (showing("MainMenu"))
        throw Failure(QStringLiteral("the app went straight to the dashboard: a server address is stored already "
                                     "in %1; start with an empty settings folder (XDG_CONFIG_HOME)")
                          .arg(shell_.store().fileName()));

    fillInConnectionScreen(password);
    // keyboard_ is set by fillInConnectionScreen() only when the on-screen keyboard was asked for.
    if (keyboard_) {
        // Put away as the phone's Back key does, for the screen as it is sent.
        QGuiApplication::inputMethod()->hide();
        waitFor([this] { return !QGuiApplication::inputMethod()->isVisible(); },
            QStringLiteral("the on-screen keyboard to go"));
    }
    if (!options_.screenshotDir.isEmpty())
        shoot(QStringLiteral("01-connect"));
    pressConnect();

    // Ends before the dashboard is waited for, so nothing later can cover up an address that was
    // not stored.
    if (options_.mode == Mode::connectOnly) {
        // The app's own store: the report comes as soon as the app has stored the verdict,
        // so a kill that follows finds only what the store wrote through to the disk.
        waitFor([&] { return shell_.store().hasKey("serverip") || !refusal().isEmpty(); },
            QStringLiteral("the correct verdict to be stored"), [&] { return text("StatusText"); });
        // The wait above ends on either outcome, so which one it was still has to be told apart.
        if (const QString no = refusal(); !no.isEmpty())
            throw Failure(QStringLiteral("the connection screen says: %1").arg(no));
        return;
    }

    // A refusal ends the wait too; otherwise a wrong password would show only as a timeout.
    waitFor([&] { return showing("MainMenu") || !refusal().isEmpty(); }, QStringLiteral("the dashboard"),
        [&] { return QStringLiteral("the connection screen says: ") + text("StatusText"); });
    if (const QString no = refusal(); !no.isEmpty())
        throw Failure(QStringLiteral("the connection screen says: %1").arg(no));
    // The summary and the first pictures need the figures filled in, so this comes before both.
    waitForFigures();
    printSummary();
    visitPanels();
    if (options_.shootStates) {
        shootCharts();
        shootStates();
        if (options_.shootPhone)
            shootPhoneStates();
    }
    if (options_.landscape)
        shootLandscape();
    std::printf("%lld screenshots in %s: %s\n", static_cast<long long>(saved_.size()),
        qPrintable(QDir::toNativeSeparators(options_.screenshotDir)), qPrintable(saved_.join(QStringLiteral(", "))));
}

// Runs the event loop until done() holds, so the app goes on working meanwhile. done() is called
// many times and may keep state between calls, as settledButton() does. state is asked only after
// a failure, to describe what was there instead.
void Autopilot::waitFor(const std::function<bool()>& done, const QString& what, const std::function<QString()>& state)
{
    // Checked before the clock, so a condition that holds already passes even when the time is
    // used up.
    if (done())
        return;
    // What is left of the whole run's time, not a fresh allowance for this wait.
    const qint64 left = deadline_.remainingTime();
    if (left > 0 && QTest::qWaitFor(done, int(left)))
        return;
    QString message = QStringLiteral("timed out after %1 s waiting for %2").arg(options_.timeoutSeconds).arg(what);
    if (state)
        message += QStringLiteral(" (") + state() + QLatin1Char(')');
    throw Failure(message);
}

void Autopilot::waitForFirstScreen()
{
    QQuickWindow* window = shell_.window();
    // Until the window is exposed there may be nothing rendered to click on or to grab.
    waitFor([window] { return window->isExposed(); }, QStringLiteral("the window"));
    // A stored address makes the connection screen ask for the dashboard as it starts,
    // so a screen that has settled is either one or the other, never both.
    waitFor([this] { return showing("Connect") || showing("MainMenu"); }, QStringLiteral("the first screen"),
        [this] { return QStringLiteral("showing '%1'").arg(shell_.scenes().currentScene()); });
}

// Fills the two fields in turn, checking focus before typing and contents after it, so that a lost
// click or key fails here and not as a refused password.
void Autopilot::fillInConnectionScreen(const QString& password)
{
    if (options_.onScreenKeyboard) {
        QString error;
        keyboard_ = onScreenKeyboard(shell_.window(), &error);
        if (!keyboard_)
            throw Failure(QStringLiteral("no on-screen keyboard: %1").arg(error));
    }
    // The values are held by reference, which is fine because options_ and the parameter both
    // outlive the loop.
    const struct {
        const char* field;
        const QString& value;
        const char* what;
        bool onTheKeys; // the password is typed on a hardware keyboard: its keys are never seen
    } fields[]
        = {{"ipinput", options_.address, "the address field", true}, {"input", password, "the password field", false}};
    for (const auto& f : fields) {
        QQuickItem* input = item(f.field);
        if (!input)
            throw Failure(QStringLiteral("the connection screen has no %1").arg(QLatin1String(f.what)));
        clickItem(shell_.window(), input);
        // Keys go to whichever item has the focus, so typing any sooner could put them into the
        // other field.
        waitFor([input] { return input->hasActiveFocus(); },
            QStringLiteral("%1 to take the focus").arg(QLatin1String(f.what)));
        if (keyboard_ && f.onTheKeys)
            typeOnTheKeyboard(input, f.value);
        else
            typeText(shell_.window(), f.value);
        // The contents are compared, never shown: one of them is the password.
        waitFor([&] { return input->property("text").toString() == f.value; },
            QStringLiteral("%1 to hold what was typed").arg(QLatin1String(f.what)));
        // Taken with the address typed and the password field not yet reached, as the address
        // comes first in the list.
        if (keyboard_ && f.onTheKeys)
            shoot(QStringLiteral("01-connect-keyboard"));
    }
    // displayText is what the field draws, while text holds the contents.
    const QString shown = item("input")->property("displayText").toString();
    // One mask character is expected for each one typed. An empty password skips the second test,
    // because every string contains the empty one.
    if (shown.size() != password.size() || (!password.isEmpty() && shown.contains(password)))
        throw Failure(QStringLiteral("the password field does not mask what was typed"));
}

// Key by key on the on-screen keyboard, once it is up and the field lies above it.
void Autopilot::typeOnTheKeyboard(QQuickItem* input, const QString& text)
{
    waitFor([this] { return keyboardAtRest(keyboard_); }, QStringLiteral("the on-screen keyboard"));
    // Compares the field's bottom edge in the scene with the keyboard's top. Before that the field
    // may still be covered or moving.
    waitFor([&] { return input->mapToScene(QPointF(0, input->height())).y() <= keyboard_->y(); },
        QStringLiteral("the field to move above the on-screen keyboard"));
    for (const QChar c : text) {
        QQuickItem* key = nullptr;
        // The key is looked up anew for each character and on each poll, so one that takes a
        // moment to appear is waited for.
        waitFor([&] { return (key = keyboardKey(keyboard_, QString(c))); },
            QStringLiteral("a key for '%1' on the on-screen keyboard").arg(c));
        clickItem(shell_.window(), key);
    }
}

void Autopilot::pressConnect() { press({QStringLiteral("OnClickRedeem")}, QStringLiteral("the Connect button")); }

void Autopilot::waitForFigures()
{
    // Lists the labels that have no figure yet. It serves as the condition, when empty, and as the
    // text of the timeout message.
    const auto missing = [this] {
        QStringList labels;
        const QString s = text("ServerStatusText");
        // Any other text in this label, such as the dash, means that no answer has come in yet.
        if (s != QLatin1String("Online") && s != QLatin1String("Offline"))
            labels << QStringLiteral("ServerStatusText");
        for (const Figure& f : statisticFigures)
            if (!written(text(f.label)))
                labels << QLatin1String(f.label);
        return labels;
    };
    waitFor([&] { return missing().isEmpty(); }, QStringLiteral("the dashboard's figures"),
        [&] { return QStringLiteral("still without a figure: ") + missing().join(QStringLiteral(", ")); });
}

// Expects the menu to be closed: the same button also closes it, so a call with the menu open
// would wait for a state that does not come.
void Autopilot::openMenu()
{
    press(burger, QStringLiteral("the menu button"));
    waitFor([this] { return menuState() == QLatin1String("open"); }, QStringLiteral("the side menu to open"),
        [this] { return QStringLiteral("menu state '%1'").arg(menuState()); });
}

// Opens each panel through the menu, as a user has to, and saves it under its numbered name.
void Autopilot::visitPanels()
{
    openMenu();
    // The last entry slides in last.
    settledButton(
        {panels.back().handler, QStringLiteral("OnClickAnyButton")}, QStringLiteral("the side menu's entries"));
    shoot(QStringLiteral("02-menu"));
    // The menu is open already for the picture above, so the first entry is pressed without
    // opening it again. Choosing an entry closes it.
    bool menuOpen = true;
    for (const PanelVisit& p : panels) {
        if (!menuOpen)
            openMenu();
        press({p.handler, QStringLiteral("OnClickAnyButton")}, QStringLiteral("the menu entry for %1").arg(p.header));
        // Looked up once, after the press, so the panel object has to exist by then; a null
        // pointer would keep the condition below false until the timeout.
        QQuickItem* panel = item(p.panel);
        waitFor(
            [&] {
                // The header alone is not enough: the panel must be visible and the menu gone, or
                // the picture would show the drawer over it.
                return text("Header") == p.header && panel && panel->isVisible()
                    && menuState() == QLatin1String("closed");
            },
            QStringLiteral("the %1 panel").arg(p.header),
            [&] { return QStringLiteral("header '%1', menu '%2'").arg(text("Header"), menuState()); });
        menuOpen = false;
        shoot(p.file);
    }
}

void Autopilot::shootCharts()
{
    // The players' trend on the Server Status panel, in each range; 24 hours again after.
    openMenu();
    // Taken by position, so this entry has to stay second in the panel table. The name hides the
    // table of status labels above.
    const PanelVisit& status = panels[1];
    press({status.handler, QStringLiteral("OnClickAnyButton")},
        QStringLiteral("the menu entry for %1").arg(status.header));
    waitFor([&] { return text("Header") == status.header && menuState() == QLatin1String("closed"); },
        QStringLiteral("the %1 panel").arg(status.header));
    // The four pictures become 14 to 17. Numbers 09 to 13 belong to shootStates(), which runs
    // later.
    int n = 14;
    for (const char* range : {"1h", "24h", "7d", "30d"}) {
        const QString key = QLatin1String(range);
        press({QStringLiteral("OnClickRange") + key}, QStringLiteral("the %1 range button").arg(key));
        QQuickItem* chart = item("PlayersChart");
        // Waits for the range in the chart's own data, not for the button, so the picture does not
        // show the previous range's curve.
        waitFor(
            [&] { return chart && chart->property("chart").toMap().value(QStringLiteral("range")).toString() == key; },
            QStringLiteral("the %1 chart").arg(key));
        shoot(QStringLiteral("%1-chart-%2").arg(n++).arg(key));
    }
    press({QStringLiteral("OnClickRange24h")}, QStringLiteral("the 24h range button"));
}

// Takes the app through fresh, offline and unanswered figures. Each disturbance is undone and
// fresh figures are awaited before the next, so that one state is not mistaken for the other.
void Autopilot::shootStates()
{
    // Home, so that the pill and the line sit over the main figures.
    openMenu();
    press({panels.front().handler, QStringLiteral("OnClickAnyButton")}, QStringLiteral("the menu entry for Home"));
    waitFor([this] { return text("Header") == panels.front().header && menuState() == QLatin1String("closed"); },
        QStringLiteral("the Home panel"));
    waitForFreshness(QStringLiteral("fresh"), QStringLiteral("fresh figures"));
    shoot(QStringLiteral("09-fresh"));

    // The menu stays open under both sheets, since both are opened from it, and is closed by its
    // button afterwards.
    openMenu();
    shootSheet(QStringLiteral("OnClickOpenAlertSettings"), "AlertSettingsPanel",
        QStringLiteral("OnClickCloseAlertSettings"), QStringLiteral("10-settings"));
    shootSheet(QStringLiteral("OnClickDisconnect"), "DisconnectConfirmPanel", QStringLiteral("OnClickCancelDisconnect"),
        QStringLiteral("11-disconnect-confirm"));
    press(burger, QStringLiteral("the menu button"));
    waitFor([this] { return menuState() == QLatin1String("closed"); }, QStringLiteral("the side menu to close"));

    // The game server away: the status service answers that it is down.
    ask("stop game-server");
    waitForFreshness(QStringLiteral("offline"), QStringLiteral("the server to show offline"));
    shoot(QStringLiteral("12-offline"));
    ask("start game-server");
    // The outage that follows keeps the last figures on screen, so they should be those of a
    // running server.
    waitForFreshness(QStringLiteral("fresh"), QStringLiteral("the server to show online again"));

    // The services away: no answer, the last figures stay.
    ask("stop standin");
    waitForFreshness(QStringLiteral("noAnswer"), QStringLiteral("the dashboard to show no answer"));
    shoot(QStringLiteral("13-no-answer"));
    ask("start standin");
    waitForFreshness(QStringLiteral("fresh"), QStringLiteral("fresh figures after the services came back"));
}

// Expects fresh figures at the start and leaves fresh ones behind. The picture numbers go on from
// the charts, at 18.
void Autopilot::shootPhoneStates()
{
    // The phone itself away: no network, the services out of its reach with it, then a
    // network that wants a sign-in, then back.
    ask("stop standin");
    ask("network none");
    waitForFreshness(QStringLiteral("noNetwork"), QStringLiteral("the dashboard to show no network"));
    shoot(QStringLiteral("18-no-network"));
    ask("network portal");
    waitForFreshness(QStringLiteral("signIn"), QStringLiteral("the dashboard to show a sign-in is needed"));
    shoot(QStringLiteral("19-sign-in"));
    // Asked for before the network, so that the first refresh over the restored network can
    // already find the services.
    ask("start standin");
    ask("network online");
    waitForFreshness(QStringLiteral("fresh"), QStringLiteral("fresh figures once the network was back"));

    // Asleep for a while. The services hold their answers meanwhile, so that the first
    // refresh after the wake is still under way when the screen is saved.
    ask("freeze standin");
    ask("phone sleep");
    // Runs the event loop instead of blocking, so the app handles what reaches it during these 20
    // seconds.
    QTest::qWait(20000); // the time the phone sleeps
    ask("phone wake");
    waitForFreshness(
        QStringLiteral("checking"), QStringLiteral("the dashboard to show the figures' age after the wake"));
    shoot(QStringLiteral("20-after-wake"));
    // The answers are still held back, so fresh figures cannot come before this.
    ask("thaw standin");
    waitForFreshness(QStringLiteral("fresh"), QStringLiteral("fresh figures after the wake"));
}

// Runs last and leaves the window in its new size. What lies beyond the lower edge has to be
// scrolled to first, because press() waits for a button whose centre is inside the window.
void Autopilot::shootLandscape()
{
    QQuickWindow* window = shell_.window();
    const QSize sideways(844, 390);
    window->resize(sideways);
    // The resize reaches the scene through the event loop; clicks aimed before that would use the
    // old layout.
    waitFor([&] { return shell_.scenes().currentItem()->size() == QSizeF(sideways); },
        QStringLiteral("the dashboard to take the window's new size"));
    // The button toggles, so it is pressed only when the menu is open. The wait after it holds in
    // both cases.
    if (menuState() == QLatin1String("open"))
        press(burger, QStringLiteral("the menu button"));
    waitFor([this] { return menuState() == QLatin1String("closed"); }, QStringLiteral("the side menu to close"));
    openMenu();
    press({panels.front().handler, QStringLiteral("OnClickAnyButton")}, QStringLiteral("the menu entry for Home"));
    waitFor([this] { return text("Header") == panels.front().header && menuState() == QLatin1String("closed"); },
        QStringLiteral("the Home panel"));
    shoot(QStringLiteral("side-home"));

    // The drawer scrolls to what lies beyond the window's bottom.
    openMenu();
    QQuickItem* last = nullptr;
    // Uses buttonFor() directly: settledButton() would wait in vain for an entry that lies outside
    // the window.
    waitFor([&] { return (last = buttonFor(shell_.scenes().currentItem(), {QStringLiteral("OnClickDisconnect")})); },
        QStringLiteral("the menu's last entry"));
    scrollIntoView(last, QStringLiteral("the menu's last entry"));
    shoot(QStringLiteral("side-menu"));

    const PanelVisit& status = panels[1];
    const QStringList entry{status.handler, QStringLiteral("OnClickAnyButton")};
    const QString entryName = QStringLiteral("the menu entry for %1").arg(status.header);
    QQuickItem* statusEntry = nullptr;
    waitFor([&] { return (statusEntry = buttonFor(shell_.scenes().currentItem(), entry)); }, entryName);
    // The drawer is still scrolled down to its last entry, which may have moved this one out at
    // the top.
    scrollIntoView(statusEntry, entryName);
    press(entry, entryName);
    waitFor([&] { return text("Header") == status.header && menuState() == QLatin1String("closed"); },
        QStringLiteral("the %1 panel").arg(status.header));
    // The lookups below start from the chart, so a missing one is reported here.
    QQuickItem* chart = item("PlayersChart");
    if (!chart)
        throw Failure(QStringLiteral("the %1 panel has no players' chart").arg(status.header));
    // Searched within the chart and not the whole scene, then brought into view before it is
    // pressed.
    QQuickItem* week = nullptr;
    waitFor([&] { return (week = buttonFor(chart, {QStringLiteral("OnClickRange7d")})); },
        QStringLiteral("the chart's 7d button"));
    scrollIntoView(week, QStringLiteral("the chart's 7d button"));
    press({QStringLiteral("OnClickRange7d")}, QStringLiteral("the 7d range button"));
    waitFor([&] { return chart->property("chart").toMap().value(QStringLiteral("range")).toString() == "7d"; },
        QStringLiteral("the 7d chart"));
    // Back up to the chart's title, with the whole plot under it.
    const QString chartTitle = chart->property("title").toString();
    QQuickItem* title = nullptr;
    // The title has no object name to go by here, so it is recognised by its text. With several
    // matches the last one is used.
    for (QQuickItem* i : chart->findChildren<QQuickItem*>())
        if (i->inherits("QQuickText") && i->property("text").toString() == chartTitle)
            title = i;
    if (!title)
        throw Failure(QStringLiteral("the players' chart shows no title"));
    scrollIntoView(title, QStringLiteral("the chart's title"));
    shoot(QStringLiteral("side-chart-7d"));
    press({QStringLiteral("OnClickRange24h")}, QStringLiteral("the 24h range button"));
}

// As a person scrolls it into the window: drags with the mouse on the page it lies in, by
// the page's right margin, where the screens have no button (the left edge opens the menu).
void Autopilot::scrollIntoView(QQuickItem* item, const QString& what)
{
    QQuickWindow* window = shell_.window();
    // The nearest Flickable around the item is the page to drag. Without one the loop below does
    // not run and the function fails at its end.
    const QQuickItem* view = item->parentItem();
    while (view && !view->inherits("QQuickFlickable"))
        view = view->parentItem();
    // Scene coordinates, so that item, page and window can be compared with each other.
    const auto rect = [](const QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    const QRectF shownOfWindow(QPointF(), QSizeF(window->size()));
    // Whole within what the page shows, not under the bars beside it.
    const auto inView = [&] { return view && (rect(view) & shownOfWindow).contains(rect(item)); };
    // A long way takes several drags, as each covers at most 60 percent of the visible height. The
    // limit of 20 ends the attempt when dragging does not help, as with an item taller than the
    // page.
    for (int i = 0; i < 20 && view && !inView(); ++i) {
        const QRectF shown = rect(view) & shownOfWindow;
        // An item below the visible part is reached by dragging the page up, any other by dragging
        // it down.
        const bool up = rect(item).bottom() > shown.bottom();
        // As far as it lies out of the view, and held still before the release, so that the
        // page does not fly on past it.
        const qreal need = up ? rect(item).bottom() - shown.bottom() : shown.top() - rect(item).top();
        // Sixteen pixels more than the gap, up to the cap. With 390 visible pixels, a gap of 100
        // gives a drag of 116, and one of 500 gives 234.
        const int distance = int(std::min(shown.height() * 0.6, need + 16));
        const int x = int(shown.right()) - 8;
        // Starts a fifth of the height in from the edge. With 390 pixels a full upward drag runs
        // from 312 to 78, so it stays inside the page.
        const QPoint from(x, int(up ? shown.bottom() - shown.height() * 0.2 : shown.top() + shown.height() * 0.2));
        const QPoint to = from + QPoint(0, up ? -distance : distance);
        // The events' delays are their time stamps too, from which the page takes its speed.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        // Twelve small moves instead of one jump, and the last ends exactly on the target.
        // Multiplying before dividing keeps rounding errors from adding up.
        for (int step = 1; step <= 12; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 12, 16);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 150);
        // The next round measures positions again, which makes sense only once the page has come
        // to rest.
        waitFor([view] { return !view->property("moving").toBool(); }, what + QStringLiteral(" to stop scrolling"));
    }
    if (!inView())
        throw Failure(QStringLiteral("cannot scroll %1 into the window").arg(what));
}

// Expects the side menu to be open, since the opener is one of its entries, and returns only when
// the sheet has gone again.
void Autopilot::shootSheet(const QString& opener, const char* sheet, const QString& closer, const QString& file)
{
    press({opener}, QStringLiteral("the menu entry %1").arg(opener));
    QQuickItem* shown = item(sheet);
    waitFor([shown] { return shown && shown->isVisible(); }, QStringLiteral("the sheet %1").arg(QLatin1String(sheet)));
    shoot(file);
    press({closer}, QStringLiteral("the sheet's close button"));
    // No null check is needed here: the wait for the sheet to appear would have thrown.
    waitFor([shown] { return !shown->isVisible(); }, QStringLiteral("the sheet %1 to close").arg(QLatin1String(sheet)));
}

// Compares the state's internal name, while the message and the printed line give the texts a user
// sees.
void Autopilot::waitForFreshness(const QString& state, const QString& what)
{
    waitFor([&] { return freshness() == state; }, what,
        [this] {
            return QStringLiteral("the header says '%1', the bar '%2'")
                .arg(text("FreshnessPill"), text("FreshnessLine"));
        });
    std::printf("%-10s %s, \"%s\"\n", qPrintable(state + QLatin1Char(':')), qPrintable(text("FreshnessPill")),
        qPrintable(text("FreshnessLine")));
    std::fflush(stdout);
}

// Nothing is read back; callers learn of the effect by waiting for the dashboard to change. The
// flush matters because output to a pipe is buffered and the request could otherwise sit there
// while the wait runs.
void Autopilot::ask(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void Autopilot::press(const QStringList& handlers, const QString& what)
{
    // settledButton() throws rather than return null, so there is a button to click.
    clickItem(shell_.window(), settledButton(handlers, what));
}

QQuickItem* Autopilot::settledButton(const QStringList& handlers, const QString& what)
{
    // A click on a button that still slides in would land beside it.
    QQuickItem* button = nullptr;
    // Far outside any window, so that the first poll cannot count as standing still.
    QPoint last(-100000, -100000);
    int stillFor = 0;
    waitFor(
        [&] {
            // Looked up on each poll, because the button may not exist yet or may be replaced by
            // another.
            QQuickItem* now = buttonFor(shell_.scenes().currentItem(), handlers);
            // A different button has to prove anew that it stands still.
            if (now != button) {
                button = now;
                stillFor = 0;
            }
            if (!button)
                return false;
            const QPoint centre = centreInWindow(button);
            // Counts polls in a row with an unchanged centre. The first sighting gives 0, so six
            // more are needed, and any movement starts the count again.
            stillFor = centre == last ? stillFor + 1 : 0;
            last = centre;
            // Being still is not enough: a button parked outside the window or not yet faded in is
            // also still. The opacity is the button's own, not that of its parents.
            return stillFor >= 6 && QRect(QPoint(), shell_.window()->size()).contains(centre)
                && button->opacity() > 0.99;
        },
        what);
    return button;
}

// Saves the window as it is now under the given name, or does nothing without a folder, so the
// tour can also run just as a check.
void Autopilot::shoot(const QString& name)
{
    if (options_.screenshotDir.isEmpty())
        return;
    QTest::qWait(400); // transitions and the text cursor settle
    // Also succeeds when the folder is there already.
    if (!QDir().mkpath(options_.screenshotDir))
        throw Failure(QStringLiteral("cannot make the folder %1").arg(options_.screenshotDir));
    const QString path = QDir(options_.screenshotDir).filePath(name + QStringLiteral(".png"));
    const QImage image = shell_.window()->grabWindow();
    // Encoded in memory first: the PNG writer leaks its buffers when the file it writes to
    // fails it (a full disk), and the file's own error says why.
    QByteArray png;
    QBuffer buffer(&png);
    // The order counts: an empty image is caught before anything is encoded.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw Failure(QStringLiteral("cannot save the screenshot %1: the window gave no image").arg(path));
    QFile file(path);
    // A short write counts as a failure, and the flush brings out errors that buffering would hold
    // back.
    bool saved = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(png) == png.size() && file.flush();
    // Read before close(), which resets the error string.
    QString why = file.errorString();
    file.close();
    // Some errors come up only when the file is closed, so a write that looked complete is checked
    // once more.
    if (saved && file.error() != QFileDevice::NoError) {
        saved = false;
        why = file.errorString();
    }
    if (!saved) {
        file.remove(); // no half of a picture left behind
        throw Failure(QStringLiteral("cannot save the screenshot %1: %2").arg(path, why));
    }
    // Only files written in full get here, so the list printed at the end of the run can be relied
    // on.
    saved_ << name + QStringLiteral(".png");
}

void Autopilot::printSummary() const
{
    // The time runs from the constructor, so it includes the wait for the first screen and the
    // typing.
    std::printf("dashboard of %s after %.1f s:\n", qPrintable(text("ServerIPText")), double(clock_.elapsed()) / 1000.0);
    // The two tables are of different types, an array and a vector; as spans they can share one
    // loop.
    for (const std::span<const Figure> group :
        {std::span<const Figure>(status), std::span<const Figure>(statisticFigures)})
        for (const Figure& f : group)
            std::printf("  %-24s %s\n", f.caption, qPrintable(text(f.label)));
    std::fflush(stdout);
}

// Searches the current scene by object name, through all levels. Null means that there is no scene
// or no such item, and callers have to check for it.
QQuickItem* Autopilot::item(const char* name) const
{
    QQuickItem* root = shell_.scenes().currentItem();
    return root ? root->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
}

// What a label says, whether or not its panel has been made. An unknown name gives an empty text,
// which written() takes for a missing figure.
QString Autopilot::text(const char* name) const
{
    if (const QQuickItem* i = item(name))
        return i->property("text").toString();
    // A label of a part not shown yet (a hidden panel): what the app wrote for it, which is
    // what the part shows once it is made; looking does not make it.
    QQuickItem* root = shell_.scenes().currentItem();
    // item() gives null for a missing scene as well as for a missing label, so the scene is
    // checked here.
    if (!root)
        return QString();
    const QString key = QLatin1String(name);
    for (const qt::QmlDeferredPart* part : root->findChildren<qt::QmlDeferredPart*>())
        if (part->names().contains(key))
            return part->values().toMap().value(key).toString();
    return QString();
}

// The state belongs to the item that the controller has as its target. If any link is missing the
// result is empty, which matches neither open nor closed, so waits simply go on.
QString Autopilot::menuState() const
{
    QQuickItem* root = shell_.scenes().currentItem();
    QObject* controller = root ? root->findChild<QObject*>(QStringLiteral("BurgerMenuAnim")) : nullptr;
    auto* target = controller ? controller->property("target").value<QQuickItem*>() : nullptr;
    return target ? target->state() : QString();
}

// Empty while no scene or no such object is there, which equals none of the states waited for.
QString Autopilot::freshness() const
{
    QQuickItem* root = shell_.scenes().currentItem();
    QObject* view = root ? root->findChild<QObject*>(QStringLiteral("FreshnessState")) : nullptr;
    return view ? view->property("state").toString() : QString();
}

// A scene still loading does not count, even when it is already named as the current one, because
// its items may not be there yet.
bool Autopilot::showing(const char* scene) const
{
    return shell_.scenes().currentScene() == QLatin1String(scene) && !shell_.scenes().isLoading();
}

// The connection screen's message if it is one of the known refusals, otherwise empty. Other
// texts, such as progress, are not refusals.
QString Autopilot::refusal() const
{
    // Once the app has moved on to the dashboard, no refusal is reported.
    if (!showing("Connect"))
        return QString();
    const QString t = text("StatusText");
    // Recognised by the app's exact wording. If a text changes there, it has to change here too,
    // or a refusal shows only as a timeout.
    if (t == QLatin1String("The introduced data is incorrect!") || t.startsWith(QLatin1String("You must "))
        || t.startsWith(QLatin1String("The IP ")))
        return t;
    return QString();
}

} // namespace brimwall::autopilot
