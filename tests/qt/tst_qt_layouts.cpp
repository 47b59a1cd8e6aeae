// Each real layout with its real components: every field and handler is bound, no
// button names a handler that no component has, every animation controller has a
// target whose states cover the triggers that its component sends, and every state view
// has the states its component sets. The layout loads without any QML warning. Every
// deferred part is made too, so that its content is held to the same, and to the names
// its part lists.
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "MenuTriggers.h"
#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlDeferredPart.h"
#include "support/AppStage.h"

using namespace brimwall;
using namespace brimwall::qt;
using namespace brimwall::testing;

using Triggers = QMap<QString, QStringList>; // controller objectName -> trigger names
Q_DECLARE_METATYPE(Triggers)
using States = QMap<QString, QStringList>; // state view objectName -> states set on it

namespace {

// The names of an Item's or a StateGroup's states, "" (the default state) first.
QStringList stateNames(QObject* object)
{
    QStringList names{QString()};
    QQmlListReference list(object, "states");
    for (qsizetype i = 0; i < list.count(); ++i)
        names << list.at(i)->property("name").toString();
    return names;
}

} // namespace

class TestQtLayouts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void layoutBindsCompletely_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<Triggers>("triggers");
        QTest::addColumn<States>("states");
        QTest::newRow("Connect") << "Connect" << Triggers{{"LogoAnimator", {"startfloat", "stopfloat"}}}
                                 << States{{"CheckState", {"checking", "correct", "message"}}};
        Triggers menu;
        for (const auto& controller : menuControllers)
            menu[controller.first] = QStringList{openingTrigger(controller), closingTrigger(controller)};
        QTest::newRow("MainMenu") << "MainMenu" << menu
                                  << States{{"ServerState", {"unknown", "online", "offline"}},
                                         {"FreshnessState", {"unknown", "fresh", "offline", "noAnswer"}},
                                         {"OfflineAlertsState", {"on", "off"}}, {"OnlineAlertsState", {"on", "off"}},
                                         {"AttackAlertsState", {"on", "off"}},
                                         {"PullRefreshState", {"idle", "refreshing"}}};
    }
    void layoutBindsCompletely()
    {
        QFETCH(QString, scene);
        QFETCH(Triggers, triggers);
        QFETCH(States, states);
        // Any QML warning while the scene loads and binds (an undefined name, a binding
        // loop, an unknown state) fails the layout too.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        AppStage app(std::make_unique<SilentHttp>());
        QVERIFY(app.start(scene.toLatin1().constData()));
        QVERIFY(app.waitForScene(scene.toLatin1().constData()));
        const QList<QmlDeferredPart*> parts = app.host->currentItem()->findChildren<QmlDeferredPart*>();
        for (QmlDeferredPart* part : parts) {
            QVERIFY2(
                part->isVisible() || !part->item(), qPrintable(part->objectName() + " is made before it is shown"));
            part->make();
            QVERIFY2(part->item(), qPrintable(part->objectName()));
        }
        const BindingReport* report = app.host->currentBindings();
        QVERIFY(report);
        QVERIFY2(report->clean(), qPrintable(report->summary()));
        QVERIFY2(app.logLines.filter(QStringLiteral("Unhandled error")).isEmpty(), qPrintable(app.logLines.join('\n')));

        for (auto it = triggers.cbegin(); it != triggers.cend(); ++it) {
            auto* controller = qobject_cast<QmlAnimationController*>(app.find(it.key().toLatin1().constData()));
            QVERIFY2(controller, qPrintable(it.key()));
            QQuickItem* target = controller->target();
            QVERIFY2(target, qPrintable(it.key() + " has no target"));
            const QStringList targetStates = stateNames(target);
            const QVariantMap map = controller->stateForTrigger();
            for (const QString& trigger : it.value()) {
                QVERIFY2(map.contains(trigger), qPrintable(it.key() + " lacks " + trigger));
                QVERIFY2(targetStates.contains(map.value(trigger).toString()),
                    qPrintable(it.key() + ": no state " + map.value(trigger).toString()));
            }
        }

        for (auto it = states.cbegin(); it != states.cend(); ++it) {
            QObject* view = app.find(it.key().toLatin1().constData());
            QVERIFY2(view, qPrintable(it.key()));
            const QStringList names = stateNames(view);
            for (const QString& state : it.value())
                QVERIFY2(names.contains(state), qPrintable(it.key() + ": no state " + state));
        }
    }
};

QTEST_MAIN(TestQtLayouts)
#include "tst_qt_layouts.moc"
