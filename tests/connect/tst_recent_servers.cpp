// The recent servers: what a correct verdict adds (the typed address, never the password),
// the order and the limit of five, what a damaged stored value reads as, and the chips.
#include "ConnectScreen.h"

#include "connect/RecentServerChips.h"
#include "connect/RecentServers.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

QStringList qlist(const std::vector<Text>& texts)
{
    QStringList out;
    for (const Text& text : texts)
        out << q(text);
    return out;
}

const QString correctReply = QStringLiteral(R"({"status":"correct","ip":"9.9.9.9:1","sp":0})");

// Connects through the screen with one pair and a correct verdict.
void connectWith(ConnectScreen& screen, const QString& password, const QString& address, const QString& reply)
{
    screen.type(t(password), t(address));
    screen.press();
    screen.platform.http.last().respond(t(reply));
}

// A store that cannot keep one key, as a settings file that cannot be written.
class RefusingStore : public FakeStore {
public:
    void set(std::string_view key, TextView value) override
    {
        if (key == RecentServers::key)
            throw std::runtime_error("the settings file could not be written");
        FakeStore::set(key, value);
    }
};

} // namespace

class RecentServersTest : public QObject {
    Q_OBJECT
private slots:
    void remember_data()
    {
        QTest::addColumn<QStringList>("remembered"); // in this order
        QTest::addColumn<QStringList>("list");
        QTest::newRow("newest first") << QStringList{"1.1.1.1:1", "2.2.2.2:2"} << QStringList{"2.2.2.2:2", "1.1.1.1:1"};
        QTest::newRow("once each, moved to the front")
            << QStringList{"1.1.1.1:1", "2.2.2.2:2", "1.1.1.1:1"} << QStringList{"1.1.1.1:1", "2.2.2.2:2"};
        QTest::newRow("five at most, the oldest goes") << QStringList{"1:1", "2:2", "3:3", "4:4", "5:5", "6:6", "7:7"}
                                                       << QStringList{"7:7", "6:6", "5:5", "4:4", "3:3"};
        QTest::newRow("a known one returning keeps the rest")
            << QStringList{"1:1", "2:2", "3:3", "4:4", "5:5", "3:3"} << QStringList{"3:3", "5:5", "4:4", "2:2", "1:1"};
        QTest::newRow("the empty text is not kept") << QStringList{"1:1", ""} << QStringList{"1:1"};
        QTest::newRow("exact texts: digits of other scripts differ")
            << QStringList{"1:1", QString::fromUtf8("١:١")} << QStringList{QString::fromUtf8("١:١"), "1:1"};
    }
    void remember()
    {
        QFETCH(QStringList, remembered);
        QFETCH(QStringList, list);
        FakeStore store;
        RecentServers recent(store);
        for (const QString& address : remembered)
            recent.remember(t(address));
        QCOMPARE(qlist(recent.list()), list);
        // What is stored reads the same by a new reader, as after a restart.
        QCOMPARE(qlist(RecentServers(store).list()), list);
    }

    void damagedValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("not JSON") << "1.2.3.4:80" << QStringList{};
        QTest::newRow("cut off") << R"(["1:1",)" << QStringList{};
        QTest::newRow("an object") << R"({"a":"1:1"})" << QStringList{};
        QTest::newRow("entries that are no texts are skipped")
            << R"(["1:1",2,null,["3:3"],{"x":1},"4:4"])" << QStringList{"1:1", "4:4"};
        QTest::newRow("empty and repeated entries are skipped")
            << R"(["","1:1","1:1","2:2"])" << QStringList{"1:1", "2:2"};
        QTest::newRow("more than five: the first five")
            << R"(["1","2","3","4","5","6"])" << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("escapes") << R"(["\u0031:\u0032"])" << QStringList{"1:2"};
    }
    void damagedValues()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, list);
        FakeStore store;
        store.values[RecentServers::key] = t(stored);
        QCOMPARE(qlist(RecentServers(store).list()), list);
    }

    void remove_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("the newest") << 0 << QStringList{"2:2", "1:1"};
        QTest::newRow("the oldest") << 2 << QStringList{"3:3", "2:2"};
        QTest::newRow("beyond the list") << 3 << QStringList{"3:3", "2:2", "1:1"};
    }
    void remove()
    {
        QFETCH(int, index);
        QFETCH(QStringList, list);
        FakeStore store;
        RecentServers recent(store);
        for (const char16_t* address : {u"1:1", u"2:2", u"3:3"})
            recent.remember(address);
        recent.remove(std::size_t(index));
        QCOMPARE(qlist(recent.list()), list);
    }

    // The list learns the typed address of a correct verdict, not the password, not the
    // address that the reply carries, and nothing from any other reply.
    void aCorrectVerdictAddsTheTypedAddress_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("correct") << correctReply << QStringList{"1.2.3.4:80"};
        QTest::newRow("correct without an address") << R"({"status":"correct"})" << QStringList{"1.2.3.4:80"};
        QTest::newRow("incorrect") << R"({"status":"incorrect"})" << QStringList{};
        QTest::newRow("no verdict") << R"({"status":"error"})" << QStringList{};
        QTest::newRow("no reply") << "" << QStringList{};
    }
    void aCorrectVerdictAddsTheTypedAddress()
    {
        QFETCH(QString, reply);
        QFETCH(QStringList, list);
        ConnectScreen screen;
        screen.open();
        const QString password = QStringLiteral("pw 1.2.3.4:80 \"secret\"");
        connectWith(screen, password, "1.2.3.4:80", reply);
        QCOMPARE(qlist(RecentServers(screen.platform.store).list()), list);
        for (const auto& [key, value] : screen.platform.store.values)
            QVERIFY2(!q(value).contains(QStringLiteral("secret")), key.c_str());
    }

    void sixConnectionsKeepTheFiveNewest()
    {
        ConnectScreen screen;
        screen.open();
        for (int i = 1; i <= 6; ++i)
            connectWith(
                screen, QStringLiteral("password%1").arg(i), QStringLiteral("10.0.0.%1:80").arg(i), correctReply);
        QCOMPARE(qlist(RecentServers(screen.platform.store).list()),
            (QStringList{"10.0.0.6:80", "10.0.0.5:80", "10.0.0.4:80", "10.0.0.3:80", "10.0.0.2:80"}));
        QVERIFY(!q(screen.platform.store.get(RecentServers::key)).contains(QStringLiteral("password")));
    }

    // A list that cannot be kept does not undo the connection.
    void aStoreThatRefusesTheListStillConnects()
    {
        TestPlatform platform;
        RefusingStore store;
        Services services{store, platform.http, platform.scenes, platform.log, platform.clock, platform.time,
            platform.history, platform.notifier};
        FakeLayout layout;
        RedeemCode screen(services);
        screen.describe(layout);
        screen.created();
        layout.input("input").value = u"pw";
        layout.input("ipinput").value = u"1.2.3.4:80";
        auto check = RedeemCodeTestAccess::checkCredentials(screen);
        platform.http.last().respond(t(correctReply));
        QVERIFY(check.isDone());
        QVERIFY(check.result());
        QCOMPARE(store.get("serverip"), Text(u"9.9.9.9:1"));
        QCOMPARE(platform.scenes.requested, std::vector<std::string>{"MainMenu"});
        QVERIFY(platform.log.qlines().last().startsWith(QStringLiteral("Unhandled error: ")));
    }

    void chips()
    {
        TestPlatform platform;
        RecentServers recent(platform.store);
        for (const char16_t* address : {u"1:1", u"2:2", u"3:3"})
            recent.remember(address);
        FakeLayout layout;
        RecentServerChips component(platform.services);
        component.describe(layout);
        component.created();

        const auto shown = [&] { return qlist(layout.textList("RecentServerList").last()); };
        QCOMPARE(shown(), (QStringList{"3:3", "2:2", "1:1"}));
        QCOMPARE(q(component.addressOf(1)), QString("2:2"));
        QCOMPARE(q(component.addressOf(3)), QString("<none>"));

        layout.clickRow("OnClickRemoveRecentServer", 1);
        QCOMPARE(shown(), (QStringList{"3:3", "1:1"}));
        QCOMPARE(qlist(recent.list()), (QStringList{"3:3", "1:1"}));
        // A row beyond the list forgets nothing.
        layout.clickRow("OnClickRemoveRecentServer", 4);
        QCOMPARE(qlist(recent.list()), (QStringList{"3:3", "1:1"}));
        QCOMPARE(shown(), (QStringList{"3:3", "1:1"}));
    }

    // A layout without the list: the creation fails naming it, as for any unbound field.
    void chipsWithoutTheList()
    {
        TestPlatform platform;
        RecentServers(platform.store).remember(u"1:1");
        FakeLayout layout;
        layout.leaveUnbound = {"RecentServerList"};
        RecentServerChips component(platform.services);
        component.describe(layout);
        try {
            component.created();
            QFAIL("the creation did not fail");
        } catch (const UnboundFieldError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("RecentServerList"), error.what());
        }
    }

    // A tap on a chip replaces whatever the address field holds with that chip's address,
    // as the list has it now; a row beyond the list writes nothing.
    void aChipFillsTheAddressField_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "handler row"
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("writes");
        QTest::newRow("the newest") << QStringList{"OnClickRecentServer 0"} << "3:3" << 1;
        QTest::newRow("the oldest") << QStringList{"OnClickRecentServer 2"} << "1:1" << 1;
        QTest::newRow("beyond the list") << QStringList{"OnClickRecentServer 3"} << "typed" << 0;
        QTest::newRow("one after another")
            << QStringList{"OnClickRecentServer 2", "OnClickRecentServer 1"} << "2:2" << 2;
        QTest::newRow("the chip that moved up after a removal")
            << QStringList{"OnClickRemoveRecentServer 0", "OnClickRecentServer 0"} << "2:2" << 1;
        QTest::newRow("the chip that went with a removal")
            << QStringList{"OnClickRemoveRecentServer 0", "OnClickRecentServer 2"} << "typed" << 0;
    }
    void aChipFillsTheAddressField()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, field);
        QFETCH(int, writes);
        TestPlatform platform;
        RecentServers recent(platform.store);
        for (const char16_t* address : {u"1:1", u"2:2", u"3:3"})
            recent.remember(address);
        FakeLayout layout;
        RecentServerChips component(platform.services);
        component.describe(layout);
        component.created();
        layout.input("ipinput").value = u"typed";
        for (const QString& click : clicks)
            layout.clickRow(click.section(' ', 0, 0).toStdString(), click.section(' ', 1).toUInt());
        QCOMPARE(q(layout.input("ipinput").value), field);
        QCOMPARE(layout.input("ipinput").writes, writes);
    }

    // On the connection screen a chip's address is what the submit button then checks,
    // with the password as typed; the chip touches nothing else of the form.
    void aFilledAddressIsChecked()
    {
        ConnectScreen screen;
        RecentServerChips chips(screen.platform.services);
        chips.describe(screen.layout);
        RecentServers(screen.platform.store).remember(u"10.0.0.7:25565");
        screen.open();
        chips.created();
        screen.type(u"pw", u"1.2.3");
        const auto mark = screen.layout.journal.size();
        screen.layout.clickRow("OnClickRecentServer", 0);
        QCOMPARE(screen.layout.journal.size(), mark); // no label, panel, list or state written
        QCOMPARE(q(screen.layout.input("input").value), QStringLiteral("pw"));
        QCOMPARE(screen.layout.input("input").writes, 0);
        screen.press();
        QCOMPARE(screen.platform.http.count(), std::size_t(1));
        const std::string& body = screen.platform.http.last().body;
        QVERIFY2(body.find("ip=10.0.0.7%3a25565&") != std::string::npos, body.c_str());
    }
};

QTEST_APPLESS_MAIN(RecentServersTest)
#include "tst_recent_servers.moc"
