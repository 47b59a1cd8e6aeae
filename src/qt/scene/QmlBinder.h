#pragma once
// Binds components to a screen layout by name: the object whose objectName equals a
// field's name serves that field; an object with a clickHandlers list and a clicked()
// signal runs the named handlers, in that order, on each click; an object with a
// rowHandlers list and a rowClicked(string handler, int row) signal runs the row handler
// it names, if listed, with the row. Whatever cannot be bound stays unbound and is listed
// in the report.
// A name that a deferred part of the layout lists (QmlDeferredPart.names) is bound before
// its item exists: its adapter holds what is written, and the binder hands the item over
// when the part is made, walking the new objects for that part's fields and buttons.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Component.h"
#include "tasks/TaskScope.h"
#endif
#include "qt/scene/QmlDeferredPart.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brimwall::qt {

struct BindingReport {
    QStringList unboundFields;         // no object of that name
    QStringList wrongKind;             // an object of that name, but not that kind of widget
    QStringList duplicateNames;        // several objects share a bound field's name
    QStringList unboundHandlers;       // a component's handler that no button lists
    QStringList unknownHandlers;       // a button lists a handler that no component has
    QStringList buttonsWithoutClicked; // or lists of row handlers without rowClicked(string, int)
    // Deferred parts whose list of names and content disagree, found when the part is made
    // (or, for a name no component has, at binding).
    QStringList partMismatches;

    bool clean() const;
    QString summary() const;
};

class ClickRelay;
class RowRelay;
class QmlAdapter;
class QmlDeferredPart;

class QmlBinder : public Binder, private DeferredPartObserver {
public:
    // Errors thrown by click handlers go to the reporter.
    QmlBinder(QObject* layoutRoot, ErrorReporter reporter);
    ~QmlBinder() override;
    QmlBinder(const QmlBinder&) = delete;
    QmlBinder& operator=(const QmlBinder&) = delete;

    void field(Bound<Panel>& field) override;
    void field(Bound<TextLabel>& field) override;
    void field(Bound<Image>& field) override;
    void field(Bound<InputField>& field) override;
    void field(Bound<AnimationController>& field) override;
    void field(Bound<StateView>& field) override;
    void field(Bound<ChartView>& field) override;
    void field(Bound<AttackListView>& field) override;
    void field(Bound<TextListView>& field) override;
    void handler(std::string_view name, std::function<void()> onClick) override;
    void rowHandler(std::string_view name, std::function<void(std::size_t row)> onClick) override;

    // Once every component has described itself: wires the layout's buttons.
    void connectButtons();
    // Stops every button from reaching the handlers (the components are about to go).
    void disconnectButtons();

    const BindingReport& report() const { return report_; }

private:
    // Whether an object can serve a kind of field: the object to serve it by, or null.
    using Accept = QObject* (*)(QObject*);
    // A field of a part not made yet.
    struct Held {
        QString name;
        QmlAdapter* adapter;
        Accept accept;
        const char* kind;
        bool wrong; // found, of the wrong kind (reported)
    };

    template <class Widget, class Adapter> void bindField(Bound<Widget>& field, const char* kind, Accept accept);
    QObject* find(const QString& name);
    QmlDeferredPart* deferredPart(const QString& name);
    void walk(QObject* from, QList<QObject*>& objects, QList<QPointer<QmlDeferredPart>>* parts) const;
    void wrongKind(const QString& name, const QObject* object, const char* kind);
    void connectButtonsOf(const QList<QObject*>& objects, QSet<QString>* listed);
    void connectRowsOf(QObject* list, QSet<QString>* listed);
    bool isHandler(const QString& name) const;
    void checkPart(QmlDeferredPart& part, const QList<QObject*>& objects);
    // Hands the part's held fields to the items of its content found by name; the content's
    // objects.
    QList<QObject*> attachHeld(QmlDeferredPart& part, QQuickItem& content);
    void warnIfIncomplete() const;

    void partMaking(QmlDeferredPart& part, QQuickItem& content) override;
    void partMade(QmlDeferredPart& part, QQuickItem& content) override;

    QObject* root_;
    ErrorReporter reporter_;
    QHash<QString, QList<QObject*>> byName_;
    QList<QObject*> all_;
    QList<QPointer<QmlDeferredPart>> parts_;
    QHash<QString, QList<QmlDeferredPart*>> deferredNames_;
    std::map<QmlDeferredPart*, std::vector<Held>> held_;
    QSet<QString> fieldNames_;
    std::vector<std::shared_ptr<void>> adapters_;
    std::shared_ptr<std::map<std::string, std::vector<std::function<void()>>>> handlers_;
    std::shared_ptr<std::map<std::string, std::vector<std::function<void(std::size_t)>>>> rowHandlers_;
    std::vector<QPointer<QObject>> relays_;
    BindingReport report_;
};

} // namespace brimwall::qt
