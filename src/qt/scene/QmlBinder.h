#pragma once
// Binds components to a screen layout by name: the object whose objectName equals a
// field's name serves that field; an object with a clickHandlers list and a clicked()
// signal runs the named handlers, in that order, on each click. Whatever cannot be bound
// stays unbound and is listed in the report.
// moc (Qt 6.4) cannot parse the C++20 library headers these pull in, and needs none of them.
#ifndef Q_MOC_RUN
#include "device/Component.h"
#include "tasks/TaskScope.h"
#endif

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brimwall::qt {

struct BindingReport {
    QStringList unboundFields;   // no object of that name
    QStringList wrongKind;       // an object of that name, but not that kind of widget
    QStringList duplicateNames;  // several objects share a bound field's name
    QStringList unboundHandlers; // a component's handler that no button lists
    QStringList unknownHandlers; // a button lists a handler that no component has
    QStringList buttonsWithoutClicked;

    bool clean() const;
    QString summary() const;
};

class ClickRelay;

class QmlBinder : public Binder {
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
    void handler(std::string_view name, std::function<void()> onClick) override;

    // Once every component has described itself: wires the layout's buttons.
    void connectButtons();
    // Stops every button from reaching the handlers (the components are about to go).
    void disconnectButtons();

    const BindingReport& report() const { return report_; }

private:
    template <class Widget, class Adapter, class Accept>
    void bindField(Bound<Widget>& field, const char* kind, Accept accept);
    QObject* find(const char* name);

    QObject* root_;
    ErrorReporter reporter_;
    QHash<QString, QList<QObject*>> byName_;
    QList<QObject*> all_;
    std::vector<std::shared_ptr<void>> adapters_;
    std::shared_ptr<std::map<std::string, std::vector<std::function<void()>>>> handlers_;
    std::vector<QPointer<ClickRelay>> relays_;
    BindingReport report_;
};

} // namespace brimwall::qt
