// Deferred parts (DeferredPart, module Brimwall.Scene) in a layout of the test's own, bound
// through the layout binder as the scene host binds them, in an offscreen window: what is
// written before a part is made is what its items hold when their bindings first run (no
// frame of a default, no transition), writes after it go straight through, a part is made
// once, its buttons and properties work, and its list of names is held to its content.
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "device/Bound.h"
#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlBinder.h"
#include "qt/scene/QmlCharts.h"
#include "qt/scene/QmlDeferredPart.h"
#include "qt/scene/QmlWidgets.h"
#include "support/LayoutStage.h"
#include "support/QuickInput.h"

#include <functional>
#include <memory>

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

namespace {

// Each bound item keeps, in `first`, what its bound property held when its bindings were
// completed: what the part's first frame draws.
const QByteArray partsQml = R"(
import QtQuick
import Brimwall.Scene
Item {
    id: root
    property int made: 0
    property string caption: "first caption"
    readonly property string mirrored: part.values.label ?? "nothing yet"

    Text { objectName: "outside"; text: "outside" }

    DeferredPart {
        id: part
        objectName: "part"
        names: ["label", "level", "image", "chart", "attacks", "field", "animator", "inner", "latelabel",
            "OnClickInside"]
        visible: false
        y: 20; width: 300; height: 300
        property string caption: root.caption

        Item {
            id: content
            required property string caption
            property string shownCaption: caption
            Component.onCompleted: root.made++

            Text { objectName: "label"; text: "default"; property var first; Component.onCompleted: first = text }
            // Named by a binding: its name comes as the part's bindings are completed.
            property string suffix: "label"
            Text { objectName: "late" + content.suffix; text: "default" }
            Rectangle {
                id: level
                objectName: "level"
                property real height2: 0
                property var first
                Component.onCompleted: first = height2
                states: [ State { name: "high"; PropertyChanges { target: level; height2: 1 } } ]
                transitions: [ Transition { NumberAnimation { property: "height2"; duration: 100000 } } ]
            }
            Rectangle {
                objectName: "image"
                property color tint: "white"
                property var first
                Component.onCompleted: first = tint.toString() // a copy, not the live colour
            }
            Item {
                objectName: "chart"
                property var chart: null
                property var first
                Component.onCompleted: first = chart ? chart.current : "none"
            }
            Repeater {
                objectName: "attacks"
                delegate: Item { required property string start }
            }
            TextInput { objectName: "field"; y: 40; width: 200; height: 30 }
            Item {
                id: logo
                objectName: "logo"
                property real lift: 0
                property var first
                Component.onCompleted: first = lift
                states: [ State { name: "floating"; PropertyChanges { target: logo; lift: 1 } } ]
                transitions: [ Transition { NumberAnimation { property: "lift"; duration: 100000 } } ]
            }
            AnimationController {
                objectName: "animator"
                target: logo
                stateForTrigger: ({ "startfloat": "floating", "stopfloat": "" })
            }
            Item { objectName: "inner" }
            MouseArea {
                objectName: "inside"
                y: 100; width: 100; height: 60
                property var clickHandlers: ["OnClickInside"]
            }
        }
    }
}
)";

// A window showing one layout made from QML text, with its binder and every field of the
// part bound.
struct Stage : LayoutStage {
    std::unique_ptr<QmlBinder> binder;
    QStringList clicks;

    Bound<TextLabel> label{"label"};
    Bound<StateView> level{"level"};
    Bound<Image> image{"image"};
    Bound<ChartView> chart{"chart"};
    Bound<AttackListView> attacks{"attacks"};
    Bound<InputField> field{"field"};
    Bound<AnimationController> animator{"animator"};
    Bound<Panel> inner{"inner"};
    Bound<TextLabel> late{"latelabel"};

    bool load(const QByteArray& qml = partsQml) { return LayoutStage::load(qml, QStringLiteral("Parts.qml")); }
    void bindAll()
    {
        binder = std::make_unique<QmlBinder>(root.get(), ErrorReporter{});
        binder->field(label);
        binder->field(level);
        binder->field(image);
        binder->field(chart);
        binder->field(attacks);
        binder->field(field);
        binder->field(animator);
        binder->field(inner);
        binder->field(late);
        binder->handler("OnClickInside", [this] { clicks << "inside"; });
        binder->connectButtons();
    }
    QmlDeferredPart* part() const { return root->findChild<QmlDeferredPart*>(QStringLiteral("part")); }
    QObject* get(const char* name) const { return root->findChild<QObject*>(QString::fromLatin1(name)); }
    int made() const { return root->property("made").toInt(); }
};

ChartData aChart(const char16_t* current)
{
    ChartData c;
    c.range = "24h";
    c.rangeText = u"Last 24 hours";
    c.segments = {{{0.1, 1, 3, 2}, {0.9, 2, 4, 3}}};
    c.current = Text(current);
    return c;
}

std::vector<AttackRow> someAttacks(std::initializer_list<const char16_t*> starts)
{
    std::vector<AttackRow> rows;
    std::int64_t id = 1;
    for (const char16_t* start : starts)
        rows.push_back(AttackRow{id++, start, u"3 min", u"120 IPs", u"40/s", 0.5, false});
    return rows;
}

// What a kind of field is written, and what its item shows for it: first when its
// bindings were completed, and now.
struct Kind {
    std::function<void(Stage&, int)> write; // the n-th value
    std::function<QVariant(Stage&)> first;
    std::function<QVariant(Stage&)> now;
    std::function<QVariant(int)> shown; // what the n-th value looks like there
};
QVariant prop(Stage& s, const char* name, const char* property) { return s.get(name)->property(property); }

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestQtDeferred : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void writtenBeforeShowsAsMadeAndAfterGoesThrough_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("text") << Kind{[](Stage& s, int n) { s.label->setText(Text(n == 1 ? u"one" : u"two")); },
            [](Stage& s) { return prop(s, "label", "first"); }, [](Stage& s) { return prop(s, "label", "text"); },
            [](int n) { return QVariant(n == 1 ? QStringLiteral("one") : QStringLiteral("two")); }};
        // The state applies as the part is made, without the 100 s transition: at its look
        // at once. A later change animates as usual.
        QTest::newRow("state") << Kind{[](Stage& s, int n) { s.level->setState(n == 1 ? "high" : ""); },
            [](Stage& s) { return prop(s, "level", "first"); }, [](Stage& s) { return prop(s, "level", "state"); },
            [](int n) { return n == 1 ? QVariant(1.0) : QVariant(QString()); }};
        QTest::newRow("tint") << Kind{[](Stage& s, int n) {
                                          s.image->setTint(n == 1 ? Rgba{0, 77, 0, 218} : Rgba{});
                                      },
            [](Stage& s) { return QVariant(QColor(prop(s, "image", "first").toString())); },
            [](Stage& s) { return prop(s, "image", "tint"); },
            [](int n) { return QVariant(n == 1 ? QColor(0, 77, 0, 218) : QColor(0, 0, 0, 0)); }};
        QTest::newRow("chart") << Kind{[](Stage& s, int n) { s.chart->setChart(aChart(n == 1 ? u"3" : u"4")); },
            [](Stage& s) { return prop(s, "chart", "first"); },
            [](Stage& s) { return prop(s, "chart", "chart").toMap().value("current"); },
            [](int n) { return QVariant(n == 1 ? QStringLiteral("3") : QStringLiteral("4")); }};
        QTest::newRow("attack list") << Kind{
            [](Stage& s, int n) {
                s.attacks->setAttacks(n == 1 ? someAttacks({u"09:12"}) : someAttacks({u"10:40", u"09:12"}));
            },
            [](Stage& s) { return prop(s, "attacks", "count"); }, [](Stage& s) { return prop(s, "attacks", "count"); },
            [](int n) { return QVariant(n); }};
        QTest::newRow("input") << Kind{
            [](Stage& s, int n) { s.field->setText(n == 1 ? u"1.2.3.4:80" : u"5.6.7.8:90"); },
            [](Stage& s) { return QVariant(QString::fromStdU16String(s.field->text())); },
            [](Stage& s) { return prop(s, "field", "text"); },
            [](int n) { return QVariant(n == 1 ? QStringLiteral("1.2.3.4:80") : QStringLiteral("5.6.7.8:90")); }};
        // Only the last known trigger counts; as for a state, without the transition.
        QTest::newRow("animation") << Kind{[](Stage& s, int n) {
                                               if (n == 1) {
                                                   s.animator->trigger("stopfloat");
                                                   s.animator->trigger("startfloat");
                                                   s.animator->trigger("nosuchtrigger");
                                               } else {
                                                   s.animator->trigger("stopfloat");
                                               }
                                           },
            [](Stage& s) { return prop(s, "logo", "first"); }, [](Stage& s) { return prop(s, "logo", "state"); },
            [](int n) { return n == 1 ? QVariant(1.0) : QVariant(QString()); }};
        // What is shown before the part is drawn, as the name comes with the other bindings.
        const auto lateText = [](Stage& s) { return prop(s, "latelabel", "text"); };
        QTest::newRow("text named by a binding")
            << Kind{[](Stage& s, int n) { s.late->setText(Text(n == 1 ? u"one" : u"two")); }, lateText, lateText,
                   [](int n) { return QVariant(n == 1 ? QStringLiteral("one") : QStringLiteral("two")); }};
        // (While it is made, all of the part is hidden: its own visibility shows after.)
        const auto innerShown
            = [](Stage& s) { return QVariant(qobject_cast<QQuickItem*>(s.get("inner"))->isVisible()); };
        QTest::newRow("panel") << Kind{[](Stage& s, int n) { s.inner->setShown(n != 1); }, innerShown, innerShown,
            [](int n) { return QVariant(n != 1); }};
    }
    void writtenBeforeShowsAsMadeAndAfterGoesThrough()
    {
        QFETCH(Kind, kind);
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        QVERIFY2(stage.binder->report().clean(), qPrintable(stage.binder->report().summary()));
        QCOMPARE(stage.made(), 0);

        kind.write(stage, 1);
        QVERIFY(!stage.part()->item()); // writing makes nothing
        if (QTest::currentDataTag() == QLatin1String("input"))
            QCOMPARE(kind.first(stage), kind.shown(1)); // reads back what it holds
        stage.part()->setVisible(true);
        QVERIFY(stage.part()->item());
        QCOMPARE(stage.made(), 1);
        QCOMPARE(kind.first(stage), kind.shown(1));

        kind.write(stage, 2);
        QCOMPARE(kind.now(stage), kind.shown(2));
        QVERIFY2(stage.binder->report().clean(), qPrintable(stage.binder->report().summary()));
    }

    // A part may name its content's file instead: the file is compiled when the part is
    // made, not with the layout (a type only the content uses is not even read before:
    // a broken one fails the making, not the layout), and what was written before shows.
    void aPartsContentFromItsOwnFile_data()
    {
        QTest::addColumn<QByteArray>("laterType");
        QTest::addColumn<bool>("makes");
        QTest::newRow("the content compiles") << QByteArray("import QtQuick\nItem { }\n") << true;
        QTest::newRow("a type of it is broken") << QByteArray("import QtQuick\nItem { nosuchproperty: 1 }\n") << false;
    }
    void aPartsContentFromItsOwnFile()
    {
        QFETCH(QByteArray, laterType);
        QFETCH(bool, makes);
        QTemporaryDir dir;
        const auto write = [&dir](const char* name, const QByteArray& text) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(write("Later.qml", laterType));
        QVERIFY(write("Content.qml", R"(
import QtQuick
Item {
    required property string caption
    Later { }
    Text { objectName: "label"; text: "default"; property var first; Component.onCompleted: first = text }
    Text { objectName: "caption"; text: parent.caption }
}
)"));
        Stage stage;
        const QByteArray layout = R"(
import QtQuick
import Brimwall.Scene
Item {
    DeferredPart {
        objectName: "part"
        names: ["label"]
        visible: false
        property string caption: "from the part"
        source: "Content.qml"
    }
}
)";
        QVERIFY2(stage.LayoutStage::load(layout, QStringLiteral("Parts.qml"), dir.path()), qPrintable(stage.error));
        Bound<TextLabel> label{"label"};
        QmlBinder binder(stage.root.get(), ErrorReporter{});
        binder.field(label);
        binder.connectButtons();
        QVERIFY2(binder.report().clean(), qPrintable(binder.report().summary()));
        label->setText(Text(u"held"));

        if (!makes)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be made.*Later")));
        stage.part()->setVisible(true);
        QCOMPARE(bool(stage.part()->item()), makes);
        if (!makes)
            return;
        QCOMPARE(prop(stage, "label", "first").toString(), QStringLiteral("held"));
        QCOMPARE(prop(stage, "caption", "text").toString(), QStringLiteral("from the part"));
        label->setText(Text(u"after"));
        QCOMPARE(prop(stage, "label", "text").toString(), QStringLiteral("after"));
    }

    // The texts, states, tints and panels of a part are readable by the rest of the layout
    // whether or not it is made; a write of the same value notifies nothing.
    void theLayoutReadsWhatAPartHolds()
    {
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        QCOMPARE(stage.root->property("mirrored").toString(), QStringLiteral("nothing yet"));
        QSignalSpy changed(stage.part(), &QmlDeferredPart::valuesChanged);
        stage.label->setText(Text(u"held"));
        stage.level->setState("high");
        stage.image->setTint(Rgba{0, 77, 0, 218});
        stage.inner->setShown(false);
        QCOMPARE(changed.size(), 4);
        QCOMPARE(stage.root->property("mirrored").toString(), QStringLiteral("held"));
        const QVariantMap values = stage.part()->values().toMap();
        QCOMPARE(values.value("level").toString(), QStringLiteral("high"));
        QCOMPARE(values.value("image").value<QColor>(), QColor(0, 77, 0, 218));
        QCOMPARE(values.value("inner").toBool(), false);
        stage.label->setText(Text(u"held"));
        QCOMPARE(changed.size(), 4);

        stage.part()->make();
        stage.label->setText(Text(u"after"));
        QCOMPARE(stage.get("label")->property("text").toString(), QStringLiteral("after"));
        QCOMPARE(stage.root->property("mirrored").toString(), QStringLiteral("after"));
    }

    // A chart or a list of a part not made yet says so, and its hook runs once, as the part
    // is made: what the hook writes is what the part's first frame draws. A view made
    // already never runs a hook.
    void aViewIsWrittenAsItsPartIsMade_data()
    {
        QTest::addColumn<bool>("chart");
        QTest::newRow("chart") << true;
        QTest::newRow("attack list") << false;
    }
    void aViewIsWrittenAsItsPartIsMade()
    {
        QFETCH(bool, chart);
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        PartView& view = chart ? static_cast<PartView&>(*stage.chart) : static_cast<PartView&>(*stage.attacks);
        QVERIFY(!view.made());
        int hooks = 0;
        view.whenMade([&] {
            ++hooks;
            QVERIFY(view.made());
            if (chart)
                stage.chart->setChart(aChart(u"5"));
            else
                stage.attacks->setAttacks(someAttacks({u"10:40", u"09:12"}));
        });
        QCOMPARE(hooks, 0);
        stage.part()->setVisible(true);
        QCOMPARE(hooks, 1);
        QVERIFY(view.made());
        if (chart)
            QCOMPARE(prop(stage, "chart", "first"), QVariant(QStringLiteral("5")));
        else
            QCOMPARE(prop(stage, "attacks", "count"), QVariant(2));
        view.whenMade([&] { ++hooks; });
        stage.part()->setVisible(false);
        stage.part()->setVisible(true);
        QCOMPARE(hooks, 1);
    }

    // Shown, hidden and shown again, a part is the same items: what the operator left in
    // it stays.
    void aPartIsMadeOnce()
    {
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        QmlDeferredPart* part = stage.part();
        part->make(); // made while hidden: nothing shows
        QCOMPARE(stage.made(), 1);
        QVERIFY(!part->item()->isVisible());
        QPointer<QQuickItem> content = part->item();
        auto* field = qobject_cast<QQuickItem*>(stage.get("field"));
        part->setVisible(true);
        QVERIFY(content->isVisible());
        clickItem(&stage.window, field);
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(&stage.window, QStringLiteral("typed"));
        part->setVisible(false);
        part->setVisible(true);
        part->make();
        QCOMPARE(stage.made(), 1);
        QCOMPARE(part->item(), content.data());
        QCOMPARE(QString::fromStdU16String(stage.field->text()), QStringLiteral("typed"));
        QCOMPARE(content->size(), QSizeF(300, 300)); // it fills its part
        part->setSize(QSizeF(200, 100));
        QCOMPARE(content->size(), QSizeF(200, 100));
    }

    // A button of a part runs its handlers once the part is made; the part's list counts
    // for the handler before that.
    void aPartsButtonsWorkOnceItIsMade()
    {
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        QVERIFY(stage.binder->report().unboundHandlers.isEmpty());
        stage.part()->setVisible(true);
        clickItem(&stage.window, qobject_cast<QQuickItem*>(stage.get("inside")));
        QCOMPARE(stage.clicks, QStringList{"inside"});
        stage.binder->disconnectButtons();
        clickItem(&stage.window, qobject_cast<QQuickItem*>(stage.get("inside")));
        QCOMPARE(stage.clicks, QStringList{"inside"});
    }

    // A property the content declares as the part does follows the part's.
    void theContentFollowsThePartsProperties()
    {
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.root->setProperty("caption", QStringLiteral("before"));
        stage.part()->make();
        QCOMPARE(stage.part()->item()->property("shownCaption").toString(), QStringLiteral("before"));
        stage.root->setProperty("caption", QStringLiteral("after"));
        QCOMPARE(stage.part()->item()->property("shownCaption").toString(), QStringLiteral("after"));
    }

    // A part made after its binder went applies nothing and does not crash; an item of a
    // made part that is gone throws as any other.
    void aPartOutlivingItsBinder()
    {
        Stage stage;
        QVERIFY2(stage.load(), qPrintable(stage.error));
        stage.bindAll();
        stage.label->setText(Text(u"held"));
        stage.binder.reset();
        stage.part()->make();
        QCOMPARE(stage.get("label")->property("text").toString(), QStringLiteral("default"));

        Stage other;
        QVERIFY2(other.load(), qPrintable(other.error));
        other.bindAll();
        other.part()->make();
        delete other.get("label");
        QVERIFY_THROWS_EXCEPTION(WidgetGoneError, other.label->setText(Text(u"x")));
    }

    // What the binder finds wrong with parts: a listed name that the content lacks or that
    // no component has, a bound name the part does not list, a name two parts list or one
    // lists that the layout also has outside, a wrong kind found as the part is made.
    void theReportHoldsPartsToTheirNames()
    {
        Stage stage;
        QVERIFY2(stage.load(R"(
import QtQuick
import Brimwall.Scene
Item {
    Text { objectName: "outside" }
    DeferredPart {
        objectName: "one"
        names: ["label", "missing", "nobodys", "outside", "shared", "OnClickListed"]
        visible: false
        Item {
            Rectangle { objectName: "label" }
            Text { objectName: "unlisted" }
            Text { objectName: "shared" }
            MouseArea { property var clickHandlers: ["OnClickUnlisted"] }
        }
    }
    DeferredPart {
        objectName: "two"
        names: ["shared"]
        visible: false
        Text { objectName: "shared" }
    }
}
)"),
            qPrintable(stage.error));
        QmlBinder binder(stage.root.get(), {});
        Bound<TextLabel> label("label"), missing("missing"), outside("outside"), shared("shared"), unlisted("unlisted");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("binds incompletely"));
        for (Bound<TextLabel>* f : {&label, &missing, &outside, &shared, &unlisted})
            binder.field(*f);
        binder.handler("OnClickListed", [] {});
        binder.handler("OnClickUnlisted", [] {});
        binder.connectButtons();
        const BindingReport& r = binder.report();
        QCOMPARE(r.unboundFields, QStringList{"unlisted"});
        QCOMPARE(r.unboundHandlers, QStringList{"OnClickUnlisted"});
        QCOMPARE(r.duplicateNames.size(), 2);
        QVERIFY2(r.duplicateNames[0].startsWith("outside"), qPrintable(r.duplicateNames[0]));
        QVERIFY2(r.duplicateNames[1].startsWith("shared"), qPrintable(r.duplicateNames[1]));
        QCOMPARE(r.partMismatches, QStringList{"one lists nobodys, which no component has"});

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("binds incompletely"));
        stage.root->findChild<QmlDeferredPart*>(QStringLiteral("one"))->make();
        QCOMPARE(r.wrongKind.size(), 1);
        QVERIFY2(r.wrongKind[0].startsWith("label (a QQuickRectangle"), qPrintable(r.wrongKind[0]));
        QCOMPARE(r.partMismatches,
            (QStringList{"one lists nobodys, which no component has", "one lists missing, which its content lacks",
                "one lists outside, which its content lacks", "one lists OnClickListed, which its content lacks",
                "one binds unlisted without listing it", "one binds OnClickUnlisted without listing it"}));
        // A field that found no item keeps what is written, without an error.
        label->setText(Text(u"x"));
        missing->setText(Text(u"x"));
    }
};

QTEST_MAIN(TestQtDeferred)
#include "tst_qt_deferred.moc"
