/*
 * Connects components' named fields and click handlers to the objects of a QML layout. The
 * constructor walks the layout once and indexes it by objectName; field() then looks names up
 * there and binds an adapter, and handler() and rowHandler() fill tables that the click relays
 * share. connectButtons() comes last, attaching relays and logging what did not match. Names that
 * lie in a deferred part not made yet are held, and partMaking() and partMade() attach them once
 * its content exists. Mismatches are collected in report_ and do not stop the binding.
 */
#include "qt/scene/QmlBinder.h"

#include "qt/scene/QmlAnimationController.h"
#include "qt/scene/QmlCharts.h"
#include "qt/scene/QmlTextList.h"
#include "qt/scene/QmlWidgets.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

namespace brimwall::qt {

// The threshold leaves debug messages of this category off by default; the warnings below are
// shown.
Q_LOGGING_CATEGORY(lcBinding, "brimwall.binding", QtInfoMsg)

namespace {

// The names an object lists in a property (clickHandlers, rowHandlers): a list or one name.
QStringList namesIn(const QObject* object, const char* property)
{
    // An object without the property gives an invalid variant, which ends as an empty list.
    QVariant value = object->property(property);
    // A JavaScript array can arrive wrapped in a QJSValue, which toStringList() cannot read until
    // it is unwrapped.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<QString>())
        return {value.toString()};
    return value.toStringList();
}

// Asks whether the property is declared, not whether it holds names, so an object with an empty
// list still counts.
bool lists(const QObject* object, const char* property) { return object->metaObject()->indexOfProperty(property) >= 0; }

} // namespace

// Receives one button's clicked() and runs the handlers it lists at that moment.
class ClickRelay : public QObject {
    Q_OBJECT
public:
    using Table = std::map<std::string, std::vector<std::function<void()>>>;
    // The button becomes the relay's parent, so the relay is destroyed along with it.
    ClickRelay(QObject* button, std::shared_ptr<Table> table, ErrorReporter reporter)
        : QObject(button), button_(button), table_(std::move(table)), reporter_(std::move(reporter))
    {
    }

    static QStringList handlerNames(const QObject* button) { return namesIn(button, "clickHandlers"); }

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
                // An exception must not unwind into Qt's signal delivery. It goes to the reporter,
                // if there is one, and the next handler still gets its turn.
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
    // Shared with the binder rather than copied, so handlers registered after the relay was
    // connected are found too.
    std::shared_ptr<Table> table_;
    ErrorReporter reporter_;
};

// Receives one list's rowClicked(handler, row) and runs that row handler, if the list
// names it among its rowHandlers at that moment.
class RowRelay : public QObject {
    Q_OBJECT
public:
    using Table = std::map<std::string, std::vector<std::function<void(std::size_t)>>>;
    RowRelay(QObject* list, std::shared_ptr<Table> table, ErrorReporter reporter)
        : QObject(list), list_(list), table_(std::move(table)), reporter_(std::move(reporter))
    {
    }

    static QStringList handlerNames(const QObject* list) { return namesIn(list, "rowHandlers"); }

public slots:
    void fire(const QString& name, int row)
    {
        // A negative row would turn into a huge index in the conversion to std::size_t below.
        if (!list_ || row < 0)
            return;
        auto it = table_->find(name.toStdString());
        // The name comes with the signal, so it is held against the list's own rowHandlers as well
        // as the table: a handler that exists but is not listed does not run.
        if (!handlerNames(list_).contains(name) || it == table_->end()) {
            qCWarning(lcBinding).noquote()
                << "a list asks for the row handler" << name << "but does not list it or no component has it";
            return;
        }
        // The relay is a child of the list, so a handler that destroys the list destroys the relay
        // too. The guarded pointer is null then, and the remaining handlers are skipped.
        QPointer<RowRelay> self(this);
        const std::vector<std::function<void(std::size_t)>> handlers = it->second;
        for (const auto& run : handlers) {
            if (!self)
                return;
            try {
                run(std::size_t(row));
            } catch (...) {
                if (reporter_)
                    reporter_(std::current_exception());
            }
        }
    }

private:
    QPointer<QObject> list_;
    std::shared_ptr<Table> table_;
    ErrorReporter reporter_;
};

namespace {

// Objects that Qt makes inside its controls (a Button's label is named "label") are no
// widgets of the layout, so their names cannot take a field.
bool declaredByTheLayout(const QQmlContext& context)
{
    // Judged by the file that made the object: the QML files of Qt's own modules are loaded from
    // this resource path.
    return !context.baseUrl().toString().startsWith(QLatin1String("qrc:/qt-project.org/"));
}

} // namespace

// A category added to the report has to join both this test and summary(), or a layout with only
// that fault would log nothing.
bool BindingReport::clean() const
{
    return unboundFields.isEmpty() && wrongKind.isEmpty() && duplicateNames.isEmpty() && unboundHandlers.isEmpty()
        && unknownHandlers.isEmpty() && buttonsWithoutClicked.isEmpty() && partMismatches.isEmpty();
}

// With only the fields A and B unbound this gives "unbound fields: A, B"; empty categories leave
// no trace, and the others are joined by "; ".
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
    add("deferred parts", partMismatches);
    return out.join(QStringLiteral("; "));
}

QmlBinder::QmlBinder(QObject* layoutRoot, ErrorReporter reporter)
    : root_(layoutRoot),
      reporter_(std::move(reporter)),
      handlers_(std::make_shared<ClickRelay::Table>()),
      rowHandlers_(std::make_shared<RowRelay::Table>())
{
    // Walked once, up front, so that each later field() is a lookup by name and not another
    // search. Objects keep the order of the walk, which decides who comes first among equal names.
    walk(layoutRoot, all_, &parts_);
    for (QObject* o : std::as_const(all_))
        if (!o->objectName().isEmpty())
            byName_[o->objectName()] << o;
    for (const QPointer<QmlDeferredPart>& part : std::as_const(parts_)) {
        if (part->item())
            continue; // made before the binding: its objects were walked like the rest
        // A part that lists a name twice is entered once; otherwise find() and deferredPart()
        // would count it as two claimants and report a duplicate.
        for (const QString& name : part->names())
            if (!deferredNames_[name].contains(part.data()))
                deferredNames_[name] << part.data();
        part->setObserver(this);
    }
}

QmlBinder::~QmlBinder()
{
    // Parts can outlive the binder and would call back into a destroyed observer. Those that went
    // first have left a null pointer.
    for (const QPointer<QmlDeferredPart>& part : std::as_const(parts_))
        if (part)
            part->setObserver(nullptr);
    disconnectButtons();
}

// Visual children and plain QObject children (AnimationController, timers...) alike; a
// part not made yet holds nothing to walk.
void QmlBinder::walk(QObject* from, QList<QObject*>& objects, QList<QPointer<QmlDeferredPart>>* parts) const
{
    // An item is often both a QObject child and a visual child, so the queue can hold it twice.
    QSet<QObject*> seen;
    // The objects of one instance of a file share its context: its URL is read once, not
    // once an object (a dashboard has hundreds).
    QHash<const QQmlContext*, bool> declared;
    QList<QObject*> queue{from};
    while (!queue.isEmpty()) {
        QObject* o = queue.takeFirst();
        if (!o || seen.contains(o))
            continue;
        seen.insert(o);
        if (const QQmlContext* context = qmlContext(o)) {
            auto it = declared.constFind(context);
            if (it == declared.constEnd())
                it = declared.insert(context, declaredByTheLayout(*context));
            // An object that is left out here still has its children walked: what the layout puts
            // inside a Qt control may sit below the control's own internal items.
            if (*it)
                objects << o;
        }
        if (auto* part = qobject_cast<QmlDeferredPart*>(o); part && o != from) {
            // Without a list to fill, the walk is going through the content of a part, and a
            // further part in there is only warned about.
            if (parts)
                *parts << part;
            else
                qCWarning(lcBinding).noquote()
                    << "a deferred part inside another one is not bound:" << part->objectName();
        }
        queue << o->children();
        if (auto* item = qobject_cast<QQuickItem*>(o))
            for (QQuickItem* child : item->childItems())
                queue << child;
    }
}

// An object that exists wins over a part that merely lists the name. Duplicates are reported only
// for names that a field asks for, and the first object in walk order is still used.
QObject* QmlBinder::find(const QString& key)
{
    const auto it = byName_.constFind(key);
    if (it == byName_.constEnd() || it->isEmpty())
        return nullptr;
    const qsizetype deferred = deferredNames_.value(key).size();
    // One existing object and one part listing the same name already make 1 + 1 = 2, a duplicate.
    if (it->size() + deferred > 1) {
        QStringList kinds;
        for (const QObject* o : *it)
            kinds << QString::fromUtf8(o->metaObject()->className());
        for (qsizetype i = 0; i < deferred; ++i)
            kinds << QStringLiteral("a deferred part");
        report_.duplicateNames << key + QStringLiteral(" (") + kinds.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return it->first();
}

// Asked only after find() came back empty. If several parts list the name, the first in walk order
// gets the field, and the clash is reported.
QmlDeferredPart* QmlBinder::deferredPart(const QString& key)
{
    const QList<QmlDeferredPart*> parts = deferredNames_.value(key);
    if (parts.isEmpty())
        return nullptr;
    if (parts.size() > 1) {
        QStringList names;
        for (const QmlDeferredPart* part : parts)
            names << part->objectName();
        report_.duplicateNames << key + QStringLiteral(" (listed by the deferred parts ")
                + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return parts.first();
}

// For a Rectangle named "Title" where a label is expected, the entry reads "Title (a
// QQuickRectangle, not a Text)".
void QmlBinder::wrongKind(const QString& name, const QObject* object, const char* kind)
{
    report_.wrongKind << QStringLiteral("%1 (a %2, not %3)")
                             .arg(
                                 name, QString::fromUtf8(object->metaObject()->className()), QString::fromLatin1(kind));
}

namespace {

// The deferred part an object lies in, if any.
QmlDeferredPart* partOf(QObject* object, const QObject* root)
{
    // Climbs QObject parents up to the root and stops at the nearest part. The object itself does
    // not count, so a part is not said to lie in itself.
    for (QObject* o = object; o && o != root; o = o->parent())
        if (auto* part = qobject_cast<QmlDeferredPart*>(o); part && part != object)
            return part;
    return nullptr;
}

} // namespace

// Has three ways out. An object that exists gets an adapter at once; a name listed by a deferred
// part gets an adapter without a target, held until the part is made; anything else leaves the
// field unbound and reported. An object of the wrong kind also leaves it unbound, with no search
// for another one of that name.
template <class Widget, class Adapter> void QmlBinder::bindField(Bound<Widget>& field, const char* kind, Accept accept)
{
    const QString key = QString::fromUtf8(field.name());
    // Noted before the lookup, so that even a field that stays unbound is known as a field name to
    // connectButtons() and checkPart().
    fieldNames_.insert(key);
    if (QObject* object = find(key)) {
        QObject* target = accept(object);
        if (!target) {
            wrongKind(key, object, kind);
            return;
        }
        auto adapter = std::make_shared<Adapter>(field.name(), target, partOf(object, root_));
        field.bind(adapter.get());
        // This list keeps the adapter alive; the field was given only the raw pointer.
        adapters_.push_back(std::move(adapter));
        return;
    }
    QmlDeferredPart* part = deferredPart(key);
    if (!part) {
        report_.unboundFields << key;
        return;
    }
    auto adapter = std::make_shared<Adapter>(field.name(), nullptr, part);
    field.bind(adapter.get());
    // The test and its wording travel along, since the object's kind can be checked only when the
    // part's content exists.
    held_[part].push_back(Held{key, adapter.get(), accept, kind, false});
    adapters_.push_back(std::move(adapter));
}

namespace {

// This and the functions below are the accept tests of bindField(): each returns the object itself
// if its adapter can work with it, otherwise null.
QObject* anItem(QObject* o) { return qobject_cast<QQuickItem*>(o); }

// Compared by class name because QQuickText is declared only in Qt's private headers; inherits()
// also takes types derived from it.
QObject* aText(QObject* o) { return o->inherits("QQuickText") ? o : nullptr; }

QObject* withTint(QObject* o)
{
    const int index = o->metaObject()->indexOfProperty("tint");
    if (index < 0)
        return nullptr;
    const QMetaProperty tint = o->metaObject()->property(index);
    // The type must be exactly color: a read-only tint, or one declared as var or string, is
    // refused.
    return tint.isWritable() && tint.metaType() == QMetaType::fromType<QColor>() ? o : nullptr;
}

// A TextField derives from QQuickTextInput and a TextArea from QQuickTextEdit, so both pass along
// with the plain items.
QObject* anInput(QObject* o) { return o->inherits("QQuickTextInput") || o->inherits("QQuickTextEdit") ? o : nullptr; }

QObject* aController(QObject* o) { return qobject_cast<QmlAnimationController*>(o); }

// Asks for the property instead of a class, because Item and StateGroup both have a string state
// but share no base class that declares it.
QObject* withState(QObject* o)
{
    const int index = o->metaObject()->indexOfProperty("state");
    if (index < 0)
        return nullptr;
    const QMetaProperty state = o->metaObject()->property(index);
    return state.isWritable() && state.metaType() == QMetaType::fromType<QString>() ? o : nullptr;
}

// A QML `property var` of that name, which the adapter may set.
QObject* withVarProperty(QObject* o, const char* name)
{
    const int index = o->metaObject()->indexOfProperty(name);
    if (index < 0)
        return nullptr;
    // QML's var appears as QVariant in the meta-object, so a property declared with a concrete
    // type such as string does not pass.
    const QMetaProperty property = o->metaObject()->property(index);
    return property.isWritable() && property.metaType() == QMetaType::fromType<QVariant>() ? o : nullptr;
}

QObject* withChart(QObject* o) { return withVarProperty(o, "chart"); }

QObject* withModel(QObject* o) { return withVarProperty(o, "model"); }

} // namespace

void QmlBinder::field(Bound<Panel>& field) { bindField<Panel, QmlPanel>(field, "an Item", anItem); }

void QmlBinder::field(Bound<TextLabel>& field) { bindField<TextLabel, QmlTextLabel>(field, "a Text", aText); }

void QmlBinder::field(Bound<Image>& field)
{
    bindField<Image, QmlImage>(field, "an item with a color property 'tint'", withTint);
}

void QmlBinder::field(Bound<InputField>& field) { bindField<InputField, QmlInputField>(field, "a TextField", anInput); }

void QmlBinder::field(Bound<AnimationController>& field)
{
    bindField<AnimationController, QmlAnimator>(field, "an AnimationController", aController);
}

void QmlBinder::field(Bound<StateView>& field)
{
    bindField<StateView, QmlStateView>(field, "an Item or a StateGroup", withState);
}

void QmlBinder::field(Bound<ChartView>& field)
{
    bindField<ChartView, QmlChartView>(field, "an item with a property var 'chart'", withChart);
}

void QmlBinder::field(Bound<AttackListView>& field)
{
    bindField<AttackListView, QmlAttackListView>(field, "an item with a property var 'model'", withModel);
}

void QmlBinder::field(Bound<TextListView>& field)
{
    bindField<TextListView, QmlTextListView>(field, "an item with a property var 'model'", withModel);
}

// Components may share a name: each registration is appended, and a click runs them in the order
// they were added.
void QmlBinder::handler(std::string_view name, std::function<void()> onClick)
{
    (*handlers_)[std::string(name)].push_back(std::move(onClick));
}

void QmlBinder::rowHandler(std::string_view name, std::function<void(std::size_t row)> onClick)
{
    (*rowHandlers_)[std::string(name)].push_back(std::move(onClick));
}

// Covers both tables, since a deferred part lists click handlers and row handlers together in one
// set of names.
bool QmlBinder::isHandler(const QString& name) const
{
    const std::string key = name.toStdString();
    return handlers_->count(key) > 0 || rowHandlers_->count(key) > 0;
}

void QmlBinder::connectRowsOf(QObject* list, QSet<QString>* listed)
{
    for (const QString& name : RowRelay::handlerNames(list)) {
        // The set is null for the content of a part made later, when connectButtons() has already
        // taken stock of the names.
        if (listed)
            listed->insert(name);
        if (!rowHandlers_->count(name.toStdString()) && !report_.unknownHandlers.contains(name))
            report_.unknownHandlers << name;
    }
    // The signature must match exactly, with the handler's name as a string and the row as an int.
    const int signal = list->metaObject()->indexOfSignal("rowClicked(QString,int)");
    if (signal < 0) {
        report_.buttonsWithoutClicked << (list->objectName().isEmpty() ? RowRelay::handlerNames(list).join('+')
                                                                       : list->objectName())
                + QStringLiteral(" (no rowClicked(string, int))");
        return;
    }
    auto* relay = new RowRelay(list, rowHandlers_, reporter_);
    QObject::connect(list, list->metaObject()->method(signal), relay,
        relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire(QString,int)")));
    relays_.emplace_back(relay);
}

void QmlBinder::connectButtonsOf(const QList<QObject*>& objects, QSet<QString>* listed)
{
    for (QObject* o : objects) {
        if (lists(o, "rowHandlers"))
            connectRowsOf(o, listed);
        if (!lists(o, "clickHandlers"))
            continue;
        const QStringList names = ClickRelay::handlerNames(o);
        for (const QString& name : names) {
            if (listed)
                listed->insert(name);
            // Reported once however many buttons list it, and the button is connected all the
            // same.
            if (!handlers_->count(name.toStdString()) && !report_.unknownHandlers.contains(name))
                report_.unknownHandlers << name;
        }
        const QMetaObject* meta = o->metaObject();
        // A plain clicked() is preferred. Failing that, the first signal of that name with any
        // parameters will do, such as a MouseArea's, which passes the mouse event: fire() takes no
        // arguments, and Qt drops the surplus.
        int signal = meta->indexOfSignal("clicked()");
        for (int i = 0; signal < 0 && i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() == QMetaMethod::Signal && m.name() == "clicked")
                signal = i;
        }
        // A button without an objectName is reported by its handlers: one listing A and B appears
        // as "A+B".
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
}

// Has to follow the components' field() and handler() calls, because a name registered afterwards
// would already have been reported as unknown.
void QmlBinder::connectButtons()
{
    QSet<QString> listed;
    connectButtonsOf(all_, &listed);
    // A part not made yet lists its handlers: their buttons are connected when it is.
    for (auto it = deferredNames_.cbegin(); it != deferredNames_.cend(); ++it) {
        // A listed name may be a handler or a field. One that is neither is reported here, before
        // the part is made.
        if (isHandler(it.key()))
            listed.insert(it.key());
        else if (!fieldNames_.contains(it.key()))
            for (const QmlDeferredPart* part : it.value())
                report_.partMismatches
                    << QStringLiteral("%1 lists %2, which no component has").arg(part->objectName(), it.key());
    }
    // The reverse check: a handler that no button, list or part names could not be reached by a
    // click.
    for (const auto& [name, runs] : *handlers_)
        if (!listed.contains(QString::fromStdString(name)))
            report_.unboundHandlers << QString::fromStdString(name);
    for (const auto& [name, runs] : *rowHandlers_)
        if (!listed.contains(QString::fromStdString(name)))
            report_.unboundHandlers << QString::fromStdString(name);
    warnIfIncomplete();
}

void QmlBinder::warnIfIncomplete() const
{
    if (!report_.clean())
        qCWarning(lcBinding).noquote() << "layout" << root_->metaObject()->className()
                                       << "binds incompletely:" << report_.summary();
}

void QmlBinder::partMaking(QmlDeferredPart& part, QQuickItem& content)
{
    // Before the content's bindings are completed: the held values are there when they
    // first evaluate, and a state set now applies without its transition.
    attachHeld(part, content);
}

void QmlBinder::partMade(QmlDeferredPart& part, QQuickItem& content)
{
    // Items whose objectName is a binding have their name only now: they get what is held
    // now, before the part is drawn. The buttons only now too: their clickHandlers may be
    // bindings.
    const BindingReport before = report_;
    // The second pass over the same content; fields that partMaking() already attached are passed
    // over.
    const QList<QObject*> objects = attachHeld(part, content);
    connectButtonsOf(objects, nullptr);
    checkPart(part, objects);
    // Nothing waits for this part any more. A field that found no object keeps its adapter,
    // without a target.
    held_.erase(&part);
    // These four lists are the ones the calls above can add to. A part that adds nothing stays
    // silent; otherwise the whole report is logged again, earlier entries included.
    const bool changed = report_.wrongKind != before.wrongKind || report_.unknownHandlers != before.unknownHandlers
        || report_.buttonsWithoutClicked != before.buttonsWithoutClicked
        || report_.partMismatches != before.partMismatches;
    if (changed)
        warnIfIncomplete();
}

// Runs twice for a part, from partMaking() and from partMade(), and returns the walked objects so
// that the caller need not walk again.
QList<QObject*> QmlBinder::attachHeld(QmlDeferredPart& part, QQuickItem& content)
{
    QList<QObject*> objects;
    walk(&content, objects, nullptr);
    const auto it = held_.find(&part);
    if (it == held_.end())
        return objects;
    QHash<QString, QObject*> named;
    // The first object in walk order keeps a name, the same choice find() makes for the rest of
    // the layout.
    for (QObject* o : std::as_const(objects))
        if (!o->objectName().isEmpty() && !named.contains(o->objectName()))
            named.insert(o->objectName(), o);
    for (Held& field : it->second) {
        // The wrong flag keeps the second pass from reporting the same object again.
        QObject* object = field.adapter->attached() || field.wrong ? nullptr : named.value(field.name);
        if (!object)
            continue; // a name not there at all is reported once the part is made
        if (QObject* target = field.accept(object)) {
            field.adapter->attach(target);
        } else {
            wrongKind(field.name, object, field.kind);
            field.wrong = true;
        }
    }
    return objects;
}

// Every name the part lists is in its content, and every name its content binds is listed.
void QmlBinder::checkPart(QmlDeferredPart& part, const QList<QObject*>& objects)
{
    QStringList present; // in the order of the content, for a report that reads the same each time
    const auto add = [&present](const QString& name) {
        if (!present.contains(name))
            present << name;
    };
    for (const QObject* o : objects) {
        // Only names that some field asked for count, so objects named for other purposes need not
        // be listed.
        if (fieldNames_.contains(o->objectName()))
            add(o->objectName());
        if (lists(o, "clickHandlers"))
            for (const QString& name : ClickRelay::handlerNames(o))
                add(name);
        if (lists(o, "rowHandlers"))
            for (const QString& name : RowRelay::handlerNames(o))
                add(name);
    }
    const QStringList listed = part.names();
    // Names that are neither field nor handler are skipped, as connectButtons() has reported them
    // already.
    for (const QString& name : listed)
        if (!present.contains(name) && (fieldNames_.contains(name) || isHandler(name)))
            report_.partMismatches
                << QStringLiteral("%1 lists %2, which its content lacks").arg(part.objectName(), name);
    // A field name missing from the list was never held for this part, so the object here stays
    // unattached even though its name fits.
    for (const QString& name : std::as_const(present))
        if (!listed.contains(name))
            report_.partMismatches << QStringLiteral("%1 binds %2 without listing it").arg(part.objectName(), name);
}

void QmlBinder::disconnectButtons()
{
    // Deleting a relay also ends its connection. Where the button went first it took its relay
    // along, the pointer is null and the delete does nothing.
    for (auto& relay : relays_)
        delete relay.data();
    relays_.clear();
}

} // namespace brimwall::qt

#include "QmlBinder.moc"
