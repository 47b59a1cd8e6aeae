// The widget adapters and the layout binding on real Qt Quick items in an offscreen
// window: panels, plain-text labels, tints, typed input, animation controllers, state
// views, buttons.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include "device/Bound.h"
#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlBinder.h"
#include "qt/scene/QmlWidgets.h"
#include "support/LayoutStage.h"
#include "support/QuickInput.h"

#include <memory>
#include <stdexcept>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

QString q(const Text& t) { return QString::fromStdU16String(t); }

// A window showing one layout made from QML text.
struct Layout : LayoutStage {
    bool load(const QByteArray& qml) { return LayoutStage::load(qml, QStringLiteral("Test.qml")); }
    template <class T = QObject> T* get(const char* name) { return root->findChild<T*>(QString::fromLatin1(name)); }
};

const QByteArray widgetsQml = R"(
import QtQuick
import QtQuick.Controls.Basic
import Brimwall.Scene
Item {
    Rectangle { objectName: "panel"; width: 50; height: 50; color: "green" }
    Text { objectName: "label"; y: 60; textFormat: Text.RichText; text: "<b>laid out</b>" }
    Rectangle { objectName: "image"; y: 90; width: 40; height: 40; property color tint: "white"; color: tint }
    TextField { objectName: "field"; y: 140; width: 300; height: 40 }
    TextField { objectName: "masked"; y: 190; width: 300; height: 40; echoMode: TextInput.Password }
    Item {
        id: logo
        objectName: "logo"
        states: [ State { name: "floating" } ]
    }
    AnimationController {
        objectName: "animator"
        target: logo
        stateForTrigger: ({ "startfloat": "floating", "stopfloat": "" })
    }
    Rectangle {
        objectName: "statusLine"
        y: 240; width: 100; height: 20
        color: "grey"
        states: [ State { name: "message"; PropertyChanges { target: statusLine; color: "red" } } ]
        id: statusLine
    }
    StateGroup { objectName: "serverState"; states: [ State { name: "online" }, State { name: "offline" } ] }
}
)";

// Labels whose format the layout changes after the binding: by an assignment, by a
// binding whose input changes, and inside a part made later.
const QByteArray formatsQml = R"(
import QtQuick
import Brimwall.Scene
Item {
    id: root
    property bool rich: false
    Text { objectName: "assigned"; text: "x" }
    Text { objectName: "bound"; textFormat: root.rich ? Text.RichText : Text.StyledText; text: "x" }
    DeferredPart {
        objectName: "part"
        names: ["inpart"]
        visible: false
        property bool rich: root.rich
        Item {
            required property bool rich
            Text { objectName: "inpart"; textFormat: parent.rich ? Text.RichText : Text.AutoText; text: "x" }
        }
    }
}
)";

} // namespace

class TestQtWidgets : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void panelShowsAndHides()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<Panel> panel("panel");
        binder.field(panel);
        panel->setShown(false);
        QVERIFY(!layout.get<QQuickItem>("panel")->isVisible());
        panel->setShown(true);
        QVERIFY(layout.get<QQuickItem>("panel")->isVisible());
    }

    void labelsShowPlainText_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup stays literal") << true << "<b>Online</b> &amp;"
                                              << "<b>Online</b> &amp;";
        QTest::newRow("none shows as empty") << false << ""
                                             << "";
        QTest::newRow("non-ASCII") << true << QStringLiteral("Версия 1.20 ✓") << QStringLiteral("Версия 1.20 ✓");
    }
    void labelsShowPlainText()
    {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<TextLabel> label("label");
        binder.field(label);
        QObject* item = layout.get("label");
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText)); // forced at binding
        item->setProperty("textFormat", int(Qt::RichText));                 // the layout changes it back
        label->setText(present ? OptText(text.toStdU16String()) : OptText());
        QCOMPARE(item->property("text").toString(), shown);
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
    }

    // Not only at a write: the moment the layout changes a label's format, it is plain
    // again, so markup already shown is never laid out as markup.
    void labelsStayPlainWhenTheLayoutChangesTheFormat_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("assigned") << "assigned";
        QTest::newRow("bound") << "bound";
        QTest::newRow("in a part made later") << "inpart";
    }
    void labelsStayPlainWhenTheLayoutChangesTheFormat()
    {
        QFETCH(QString, name);
        Layout layout;
        QVERIFY2(layout.load(formatsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        const QByteArray key = name.toLatin1();
        Bound<TextLabel> label(key.constData());
        binder.field(label);
        label->setText(Text(u"<b>Online</b>"));
        layout.root->findChild<QQuickItem*>(QStringLiteral("part"))->setVisible(true);
        QObject* item = layout.root->findChild<QObject*>(name);
        QVERIFY(item);
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
        for (const bool rich : {true, false, true}) {
            if (name == QLatin1String("assigned"))
                item->setProperty("textFormat", int(rich ? Qt::RichText : Qt::MarkdownText));
            else
                layout.root->setProperty("rich", rich);
            QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
        }
        QCOMPARE(item->property("text").toString(), QStringLiteral("<b>Online</b>"));
        label->setText(Text(u"<i>Offline</i>"));
        QCOMPARE(item->property("text").toString(), QStringLiteral("<i>Offline</i>"));
        QCOMPARE(item->property("textFormat").toInt(), int(Qt::PlainText));
    }

    void markupFromOutsideFetchesNothing()
    {
        QTcpServer images;
        QVERIFY(images.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&images, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket* s = images.nextPendingConnection()) {
                ++connections;
                s->deleteLater();
            }
        });
        const QString version = QStringLiteral("<img src=\"https://127.0.0.1:%1/x.png\">").arg(images.serverPort());

        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<TextLabel> label("label");
        binder.field(label);
        label->setText(version.toStdU16String());
        QCOMPARE(layout.get("label")->property("text").toString(), version);
        QTest::qWait(500);
        QCOMPARE(connections, 0);

        // The control: the same text in a label that renders markup does reach the server,
        // so the zero above means something.
        QObject* rich = layout.get("label");
        rich->setProperty("textFormat", int(Qt::RichText));
        rich->setProperty("text", version + QStringLiteral(" "));
        QTRY_VERIFY_WITH_TIMEOUT(connections > 0, 5000);
    }

    void tintIsTheRgbaOverTwoFiftyFive()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<Image> image("image");
        binder.field(image);
        image->setTint(Rgba{0x00, 0x4D, 0x00, 0xDA});
        const QColor tint = layout.get("image")->property("tint").value<QColor>();
        QCOMPARE(tint, QColor(0, 77, 0, 218));
        QCOMPARE(tint.alphaF(), float(218 / 255.0f));
        image->setTint(Rgba{0x00, 0x00, 0x00, 0xDA});
        QCOMPARE(layout.get("image")->property("tint").value<QColor>(), QColor(0, 0, 0, 218));
    }

    void inputGivesTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("address with a trailing space") << "field"
                                                       << "1.2.3.4:80 ";
        QTest::newRow("non-ASCII digits and letters") << "field" << QStringLiteral("١.٢:٨٠ é");
        QTest::newRow("masked password") << "masked"
                                         << " pass word ";
    }
    void inputGivesTheTextAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<InputField> input(field == "field" ? "field" : "masked");
        binder.field(input);
        auto* item = layout.get<QQuickItem>(field.toLatin1().constData());
        clickItem(&layout.window, item);
        QTRY_VERIFY(item->hasActiveFocus());
        typeText(&layout.window, typed);
        QCOMPARE(q(input->text()), typed);
    }

    // A text the app writes replaces the whole field and reads back as it was written; the
    // operator types on after it, not before it.
    void inputTakesAWrittenText()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<InputField> input("field");
        binder.field(input);
        auto* item = layout.get<QQuickItem>("field");
        clickItem(&layout.window, item);
        QTRY_VERIFY(item->hasActiveFocus());
        typeText(&layout.window, QStringLiteral("9.9"));
        input->setText(u"1.2.3.4:80");
        QCOMPARE(item->property("text").toString(), QStringLiteral("1.2.3.4:80"));
        typeText(&layout.window, QStringLiteral("0"));
        QCOMPARE(q(input->text()), QStringLiteral("1.2.3.4:800"));
    }

    void controllerSetsTheMappedState()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<AnimationController> animator("animator");
        binder.field(animator);
        auto* logo = layout.get<QQuickItem>("logo");
        QSignalSpy triggered(layout.get("animator"), SIGNAL(triggered(QString)));

        animator->trigger("startfloat");
        QCOMPARE(logo->state(), QStringLiteral("floating"));
        animator->trigger("StartFloat"); // names match exactly
        animator->trigger("nosuchtrigger");
        QCOMPARE(logo->state(), QStringLiteral("floating"));
        animator->trigger("stopfloat");
        QCOMPARE(logo->state(), QString());
        QCOMPARE(triggered.size(), 2);
        QCOMPARE(triggered.at(0).at(0).toString(), QStringLiteral("startfloat"));
        QCOMPARE(triggered.at(1).at(0).toString(), QStringLiteral("stopfloat"));
    }

    // An Item's own states and a StateGroup's serve alike; the state's look applies.
    void stateViewSetsTheNamedState()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<StateView> line("statusLine");
        OptionalBound<StateView> server("serverState");
        binder.field(line);
        binder.field(server);
        QVERIFY(line.isBound() && server.isBound());

        QObject* lineItem = layout.get("statusLine");
        line->setState("message");
        QCOMPARE(lineItem->property("state").toString(), QStringLiteral("message"));
        QCOMPARE(lineItem->property("color").value<QColor>(), QColor("red"));
        line->setState("");
        QCOMPARE(lineItem->property("color").value<QColor>(), QColor("grey"));

        server.ifBound([](StateView& view) { view.setState("offline"); });
        QCOMPARE(layout.get("serverState")->property("state").toString(), QStringLiteral("offline"));
        QVERIFY(binder.report().clean());
    }

    void aWidgetThatIsGoneThrowsInsteadOfCrashing()
    {
        Layout layout;
        QVERIFY2(layout.load(widgetsQml), qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<Panel> panel("panel");
        Bound<TextLabel> label("label");
        Bound<Image> image("image");
        Bound<InputField> input("field");
        Bound<AnimationController> animator("animator");
        Bound<StateView> state("statusLine");
        binder.field(panel);
        binder.field(label);
        binder.field(image);
        binder.field(input);
        binder.field(animator);
        binder.field(state);
        layout.root.reset();
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, panel->setShown(true));
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, label->setText(Text(u"x")));
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, image->setTint(Rgba{1, 2, 3, 4}));
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, (void)input->text());
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, input->setText(u"1.2.3.4:80"));
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, animator->trigger("startfloat"));
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, state->setState("online"));
    }

    void buttonsRunTheirHandlersInOrder()
    {
        Layout layout;
        QVERIFY2(layout.load(R"(
import QtQuick
import QtQuick.Controls.Basic
Item {
    Button { objectName: "menu"; width: 100; height: 40; property var clickHandlers: ["OnClickHomeButton", "OnClickAnyButton"] }
    MouseArea { objectName: "burger"; y: 60; width: 100; height: 40; property var clickHandlers: ["BurgerMenuClick"] }
}
)"),
            qPrintable(layout.error));
        QStringList ran, errors;
        QmlBinder binder(layout.root.get(), [&](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors << QString::fromUtf8(x.what());
            }
        });
        bool failHome = false;
        binder.handler("OnClickHomeButton", [&] {
            ran << "home";
            if (failHome)
                throw std::runtime_error("home failed");
        });
        binder.handler("OnClickAnyButton", [&] { ran << "any"; });
        binder.handler("BurgerMenuClick", [&] { ran << "burger"; });
        binder.connectButtons();
        QVERIFY2(binder.report().clean(), qPrintable(binder.report().summary()));

        clickItem(&layout.window, layout.get<QQuickItem>("menu"));
        QCOMPARE(ran, (QStringList{"home", "any"}));
        clickItem(&layout.window, layout.get<QQuickItem>("burger")); // clicked(mouse) works too
        QCOMPARE(ran, (QStringList{"home", "any", "burger"}));

        // A failing handler is reported; the button's next handler still runs.
        failHome = true;
        clickItem(&layout.window, layout.get<QQuickItem>("menu"));
        QCOMPARE(ran, (QStringList{"home", "any", "burger", "home", "any"}));
        QCOMPARE(errors, QStringList{"home failed"});

        binder.disconnectButtons();
        clickItem(&layout.window, layout.get<QQuickItem>("menu"));
        QCOMPARE(ran.size(), 5);
    }

    // A text list shows one delegate a row, in order, and is replaced whole; its delegates'
    // clicks reach the row handler they name with their row, if the list lists it. A name it
    // does not list, a row handler no component has and one no list names are reported.
    void aListShowsItsRowsAndPassesTheRowOn()
    {
        Layout layout;
        QVERIFY2(layout.load(R"(
import QtQuick
Column {
    id: list
    objectName: "list"
    property var model: null
    property var rowHandlers: ["OnClickRow", "OnClickTypo"]
    signal rowClicked(string handler, int row)
    Repeater {
        model: list.model
        delegate: Text {
            required property int index
            required property string text
            objectName: "row" + index
            function press(handler) { list.rowClicked(handler, index) }
        }
    }
}
)"),
            qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<TextListView> list("list");
        QStringList ran;
        binder.field(list);
        binder.rowHandler("OnClickRow", [&](std::size_t row) { ran << QString::number(row); });
        binder.rowHandler("OnClickNowhere", [](std::size_t) {});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("binds incompletely"));
        binder.connectButtons();
        QCOMPARE(binder.report().unknownHandlers, QStringList{"OnClickTypo"});
        QCOMPARE(binder.report().unboundHandlers, QStringList{"OnClickNowhere"});

        // The delegates are the column's items, not its QObject children.
        const auto row = [&](int i) -> QQuickItem* {
            for (QQuickItem* item : layout.root->childItems())
                if (item->objectName() == QStringLiteral("row%1").arg(i))
                    return item;
            return nullptr;
        };
        const auto rows = [&] {
            QStringList out;
            for (int i = 0; row(i); ++i)
                out << row(i)->property("text").toString();
            return out;
        };
        list->setTexts({u"a:1", u"b:2", u"c:3"});
        QCOMPARE(rows(), (QStringList{"a:1", "b:2", "c:3"}));
        list->setTexts({u"c:3"});
        QCOMPARE(rows(), QStringList{"c:3"});

        list->setTexts({u"a:1", u"b:2"});
        const auto press = [&](int at, const char* handler) {
            QMetaObject::invokeMethod(row(at), "press", Q_ARG(QVariant, QString::fromLatin1(handler)));
        };
        press(1, "OnClickRow");
        press(0, "OnClickRow");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not list it"));
        press(0, "OnClickNowhere"); // a component's, but not the list's
        QCOMPARE(ran, (QStringList{"1", "0"}));
    }

    void theReportListsWhatCannotBeBound()
    {
        Layout layout;
        QVERIFY2(layout.load(R"(
import QtQuick
import QtQuick.Controls.Basic
Item {
    Rectangle { objectName: "StatusText" }
    Text { objectName: "Header" }
    Text { objectName: "Header" }
    Button { objectName: "submit"; property var clickHandlers: ["OnClickRedeem", "OnClickTypo"] }
    Item { objectName: "inert"; property var clickHandlers: ["OnClickRedeem"] }
    QtObject { objectName: "ServerState" }
}
)"),
            qPrintable(layout.error));
        QmlBinder binder(layout.root.get(), {});
        Bound<TextLabel> status("StatusText"), header("Header"), missing("servlicencecode");
        // An optional field is listed like any other: the layout test holds layouts to it.
        OptionalBound<StateView> optional("CheckState"), stateless("ServerState");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("binds incompletely"));
        binder.field(status);
        binder.field(header);
        binder.field(missing);
        binder.field(optional);
        binder.field(stateless);
        binder.handler("OnClickRedeem", [] {});
        binder.handler("OnClickCloseCross", [] {});
        binder.connectButtons();
        const BindingReport& r = binder.report();
        QCOMPARE(r.unboundFields, (QStringList{"servlicencecode", "CheckState"}));
        QCOMPARE(r.wrongKind.size(), 2);
        QVERIFY(r.wrongKind[0].startsWith("StatusText"));
        QVERIFY(r.wrongKind[1].startsWith("ServerState"));
        QCOMPARE(r.duplicateNames.size(), 1);
        QVERIFY(r.duplicateNames[0].startsWith("Header"));
        QCOMPARE(r.unknownHandlers, QStringList{"OnClickTypo"});
        QCOMPARE(r.unboundHandlers, QStringList{"OnClickCloseCross"});
        QCOMPARE(r.buttonsWithoutClicked, QStringList{"inert"});
        QVERIFY(!status.isBound());
        QVERIFY(header.isBound());
        QVERIFY_THROWS_EXCEPTION(UnboundFieldError, missing->setText(Text()));
        // ... but using it while unbound is skipped.
        bool used = false;
        optional.ifBound([&](StateView&) { used = true; });
        stateless.ifBound([&](StateView&) { used = true; });
        QVERIFY(!used);
    }
};

QTEST_MAIN(TestQtWidgets)
#include "tst_qt_widgets.moc"
