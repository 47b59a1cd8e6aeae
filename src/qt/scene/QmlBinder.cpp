#include "qt/scene/QmlBinder.h"

#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlCharts.h"
#include "qt/scene/QmlWidgets.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

namespace brimwall::qt {

Q_LOGGING_CATEGORY(lcBinding, "brimwall.binding", QtInfoMsg)

// Receives one button's clicked() and runs the handlers it lists at that moment.
class ClickRelay : public QObject {
    Q_OBJECT
public:
    using Table = std::map<std::string, std::vector<std::function<void()>>>;
    ClickRelay(QObject* button, std::shared_ptr<Table> table, ErrorReporter reporter)
        : QObject(button), button_(button), table_(std::move(table)), reporter_(std::move(reporter))
    {
    }

    static QStringList handlerNames(const QObject* button)
    {
        QVariant value = button->property("clickHandlers");
        if (value.metaType() == QMetaType::fromType<QJSValue>())
            value = value.value<QJSValue>().toVariant();
        if (value.metaType() == QMetaType::fromType<QString>())
            return {value.toString()};
        return value.toStringList();
    }

public slots:
    void fire()
    {
        if (!button_)
            return;
        QPointer<ClickRelay> self(this);
        for (const QString& name : handlerNames(button_)) {
            auto it = table_->find(name.toStdString());
            if (it == table_->end()) {
                qCWarning(lcBinding).noquote() << "a button lists" << name << "but no component has that handler";
                continue;
            }
            // Copied: a handler must not pull the list from under the loop.
            const std::vector<std::function<void()>> handlers = it->second;
            for (const auto& run : handlers) {
                if (!self)
                    return;
                try {
                    run();
                } catch (...) {
                    if (reporter_)
                        reporter_(std::current_exception());
                }
            }
        }
    }

private:
    QPointer<QObject> button_;
    std::shared_ptr<Table> table_;
    ErrorReporter reporter_;
};

namespace {

// Objects that Qt makes inside its controls (a Button's label is named "label") are no
// widgets of the layout, so their names cannot take a field.
bool declaredByTheLayout(const QObject* o)
{
    const QQmlContext* context = qmlContext(o);
    return context && !context->baseUrl().toString().startsWith(QLatin1String("qrc:/qt-project.org/"));
}

} // namespace

bool BindingReport::clean() const
{
    return unboundFields.isEmpty() && wrongKind.isEmpty() && duplicateNames.isEmpty() && unboundHandlers.isEmpty()
        && unknownHandlers.isEmpty() && buttonsWithoutClicked.isEmpty();
}

QString BindingReport::summary() const
{
    QStringList out;
    auto add = [&out](const char* what, const QStringList& names) {
        if (!names.isEmpty())
            out << QString::fromLatin1(what) + QStringLiteral(": ") + names.join(QStringLiteral(", "));
    };
    add("unbound fields", unboundFields);
    add("wrong kind", wrongKind);
    add("duplicate names", duplicateNames);
    add("handlers no button lists", unboundHandlers);
    add("handlers no component has", unknownHandlers);
    add("buttons without clicked()", buttonsWithoutClicked);
    return out.join(QStringLiteral("; "));
}

QmlBinder::QmlBinder(QObject* layoutRoot, ErrorReporter reporter)
    : root_(layoutRoot), reporter_(std::move(reporter)), handlers_(std::make_shared<ClickRelay::Table>())
{
    // Visual children and plain QObject children (AnimationController, timers...) alike.
    QSet<QObject*> seen;
    QList<QObject*> queue{layoutRoot};
    while (!queue.isEmpty()) {
        QObject* o = queue.takeFirst();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        if (declaredByTheLayout(o)) {
            all_ << o;
            if (!o->objectName().isEmpty())
                byName_[o->objectName()] << o;
        }
        queue << o->children();
        if (auto* item = qobject_cast<QQuickItem*>(o))
            for (QQuickItem* child : item->childItems())
                queue << child;
    }
}

QmlBinder::~QmlBinder() { disconnectButtons(); }

QObject* QmlBinder::find(const char* name)
{
    const QString key = QString::fromUtf8(name);
    const auto it = byName_.constFind(key);
    if (it == byName_.constEnd() || it->isEmpty()) {
        report_.unboundFields << key;
        return nullptr;
    }
    if (it->size() > 1) {
        QStringList kinds;
        for (const QObject* o : *it)
            kinds << QString::fromUtf8(o->metaObject()->className());
        report_.duplicateNames << key + QStringLiteral(" (") + kinds.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return it->first();
}

template <class Widget, class Adapter, class Accept>
void QmlBinder::bindField(Bound<Widget>& field, const char* kind, Accept accept)
{
    QObject* object = find(field.name());
    if (!object)
        return;
    auto* target = accept(object);
    if (!target) {
        report_.wrongKind << QStringLiteral("%1 (a %2, not %3)")
                                 .arg(QString::fromUtf8(field.name()),
                                     QString::fromUtf8(object->metaObject()->className()), QString::fromLatin1(kind));
        return;
    }
    auto adapter = std::make_shared<Adapter>(field.name(), target);
    field.bind(adapter.get());
    adapters_.push_back(std::move(adapter));
}

void QmlBinder::field(Bound<Panel>& field)
{
    bindField<Panel, QmlPanel>(field, "an Item", [](QObject* o) { return qobject_cast<QQuickItem*>(o); });
}

void QmlBinder::field(Bound<TextLabel>& field)
{
    bindField<TextLabel, QmlTextLabel>(
        field, "a Text", [](QObject* o) { return o->inherits("QQuickText") ? o : nullptr; });
}

void QmlBinder::field(Bound<Image>& field)
{
    bindField<Image, QmlImage>(field, "an item with a color property 'tint'", [](QObject* o) -> QObject* {
        const int index = o->metaObject()->indexOfProperty("tint");
        if (index < 0)
            return nullptr;
        const QMetaProperty tint = o->metaObject()->property(index);
        return tint.isWritable() && tint.metaType() == QMetaType::fromType<QColor>() ? o : nullptr;
    });
}

void QmlBinder::field(Bound<InputField>& field)
{
    bindField<InputField, QmlInputField>(field, "a TextField",
        [](QObject* o) { return o->inherits("QQuickTextInput") || o->inherits("QQuickTextEdit") ? o : nullptr; });
}

void QmlBinder::field(Bound<AnimationController>& field)
{
    bindField<AnimationController, QmlAnimator>(
        field, "an AnimationController", [](QObject* o) { return qobject_cast<QmlAnimationController*>(o); });
}

void QmlBinder::field(Bound<StateView>& field)
{
    bindField<StateView, QmlStateView>(field, "an Item or a StateGroup", [](QObject* o) -> QObject* {
        const int index = o->metaObject()->indexOfProperty("state");
        if (index < 0)
            return nullptr;
        const QMetaProperty state = o->metaObject()->property(index);
        return state.isWritable() && state.metaType() == QMetaType::fromType<QString>() ? o : nullptr;
    });
}

namespace {

// A QML `property var` of that name, which the adapter may set.
QObject* withVarProperty(QObject* o, const char* name)
{
    const int index = o->metaObject()->indexOfProperty(name);
    if (index < 0)
        return nullptr;
    const QMetaProperty property = o->metaObject()->property(index);
    return property.isWritable() && property.metaType() == QMetaType::fromType<QVariant>() ? o : nullptr;
}

} // namespace

void QmlBinder::field(Bound<ChartView>& field)
{
    bindField<ChartView, QmlChartView>(
        field, "an item with a property var 'chart'", [](QObject* o) { return withVarProperty(o, "chart"); });
}

void QmlBinder::field(Bound<AttackListView>& field)
{
    bindField<AttackListView, QmlAttackListView>(
        field, "an item with a property var 'model'", [](QObject* o) { return withVarProperty(o, "model"); });
}

void QmlBinder::handler(std::string_view name, std::function<void()> onClick)
{
    (*handlers_)[std::string(name)].push_back(std::move(onClick));
}

void QmlBinder::connectButtons()
{
    QSet<QString> listed;
    for (QObject* o : std::as_const(all_)) {
        if (o->metaObject()->indexOfProperty("clickHandlers") < 0)
            continue;
        const QStringList names = ClickRelay::handlerNames(o);
        for (const QString& name : names) {
            listed.insert(name);
            if (!handlers_->count(name.toStdString()) && !report_.unknownHandlers.contains(name))
                report_.unknownHandlers << name;
        }
        const QMetaObject* meta = o->metaObject();
        int signal = meta->indexOfSignal("clicked()");
        for (int i = 0; signal < 0 && i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal && m.name() == "clicked")
                signal = i;
        }
        const QString who = o->objectName().isEmpty() ? names.join(QLatin1Char('+')) : o->objectName();
        if (signal < 0) {
            report_.buttonsWithoutClicked << who;
            continue;
        }
        auto* relay = new ClickRelay(o, handlers_, reporter_);
        QObject::connect(
            o, meta->method(signal), relay, relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()")));
        relays_.emplace_back(relay);
    }
    for (const auto& [name, runs] : *handlers_)
        if (!listed.contains(QString::fromStdString(name)))
            report_.unboundHandlers << QString::fromStdString(name);

    if (!report_.clean())
        qCWarning(lcBinding).noquote() << "layout" << root_->metaObject()->className()
                                       << "binds incompletely:" << report_.summary();
}

void QmlBinder::disconnectButtons()
{
    for (auto& relay : relays_)
        delete relay.data();
    relays_.clear();
}

} // namespace brimwall::qt

#include "QmlBinder.moc"
