// Disconnecting: nothing goes without the confirmation; the confirmation removes the stored
// address alone and brings the connection screen, which then stays.
#include "TestPlatform.h"

#include "connect/RedeemCode.h"
#include "dashboard/DisconnectServer.h"

#include <QtTest>

using namespace brimwall;
using namespace brimwall::testing;

// Presses the handlers of DisconnectServer by name on a fake layout, then compares the fake store
// and the requested scenes with what the presses should leave. The component has to be described
// to the layout before a click can reach it, and created() hides the question at first. One table
// covers the orders of clicks; the other tests carry on into RedeemCode on the same platform and
// try a question that cannot be shown.
class DisconnectTest : public QObject {
    Q_OBJECT
private slots:
    void clicks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("disconnected");
        QTest::addColumn<bool>("questionShown"); // at the end

        QTest::newRow("disconnect asks first") << QStringList{"OnClickDisconnect"} << false << true;
        // Confirming does not hide the panel, so questionShown is true here and in the other
        // confirmed rows.
        QTest::newRow("confirmed") << QStringList{"OnClickDisconnect", "OnClickConfirmDisconnect"} << true << true;
        QTest::newRow("cancelled") << QStringList{"OnClickDisconnect", "OnClickCancelDisconnect"} << false << false;
        // A confirm counts only while the question is open, so this one and the one after a cancel
        // leave the address stored and request no scene.
        QTest::newRow("confirm without the question") << QStringList{"OnClickConfirmDisconnect"} << false << false;
        QTest::newRow("confirm after cancel")
            << QStringList{"OnClickDisconnect", "OnClickCancelDisconnect", "OnClickConfirmDisconnect"} << false
            << false;
        QTest::newRow("asked again after cancel") << QStringList{"OnClickDisconnect", "OnClickCancelDisconnect",
            "OnClickDisconnect", "OnClickConfirmDisconnect"}
                                                  << true << true;
        QTest::newRow("a second confirm does nothing more")
            << QStringList{"OnClickDisconnect", "OnClickConfirmDisconnect", "OnClickConfirmDisconnect"} << true << true;
    }
    void clicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, disconnected);
        QFETCH(bool, questionShown);

        TestPlatform platform;
        auto& values = platform.store.values;
        values["serverip"] = u"1.2.3.4:25565";
        values["recentservers"] = u"[\"1.2.3.4:25565\"]";
        values["alerts.offline"] = u"off";
        // `values` refers to the live store, so a later call copies what the clicks have left,
        // less the address.
        const auto others = [&] {
            auto rest = values;
            rest.erase("serverip");
            return rest;
        };
        const auto kept = others();

        FakeLayout layout;
        DisconnectServer component(platform.services);
        component.describe(layout);
        component.created();
        // An optional holding false shows that the panel was told to hide; an empty one would not
        // compare equal.
        QCOMPARE(layout.panel("DisconnectConfirmPanel").shown, std::optional<bool>(false));
        for (const QString& click : clicks)
            layout.click(click.toStdString());

        QCOMPARE(platform.store.hasKey("serverip"), !disconnected);
        // Comparing the whole list catches a repeated removal or another key's, which hasKey()
        // alone would miss.
        QCOMPARE(
            platform.store.removed, disconnected ? std::vector<std::string>{"serverip"} : std::vector<std::string>{});
        QCOMPARE(
            platform.scenes.requested, disconnected ? std::vector<std::string>{"Connect"} : std::vector<std::string>{});
        QVERIFY(others() == kept);
        QCOMPARE(layout.panel("DisconnectConfirmPanel").shown, std::optional<bool>(questionShown));
    }

    // The connection screen that comes next stays: an emptied address would send it back.
    void theConnectionScreenStaysAfterwards()
    {
        TestPlatform platform;
        platform.store.values["serverip"] = u"1.2.3.4:25565";
        FakeLayout layout;
        DisconnectServer component(platform.services);
        component.describe(layout);
        component.created();
        layout.click("OnClickDisconnect");
        layout.click("OnClickConfirmDisconnect");

        RedeemCode screen(platform.services);
        FakeLayout connectLayout;
        screen.describe(connectLayout);
        screen.created();
        // The one entry is from the confirmation; a second would mean that RedeemCode had asked
        // for a scene too.
        QCOMPARE(platform.scenes.requested, std::vector<std::string>{"Connect"});
    }

    void unboundQuestionRemovesNothing()
    {
        TestPlatform platform;
        platform.store.values["serverip"] = u"1.2.3.4:25565";
        FakeLayout layout;
        layout.leaveUnbound = {"DisconnectConfirmPanel"};
        DisconnectServer component(platform.services);
        component.describe(layout);
        // Called directly so that the exception reaches the test. The confirm after it must find
        // no open question, although Disconnect was pressed.
        QVERIFY_THROWS_EXCEPTION(UnboundFieldError, component.OnClickDisconnect());
        component.OnClickConfirmDisconnect();
        QVERIFY(platform.store.hasKey("serverip"));
        QVERIFY(platform.scenes.requested.empty());
    }
};

QTEST_APPLESS_MAIN(DisconnectTest)
#include "tst_disconnect.moc"
