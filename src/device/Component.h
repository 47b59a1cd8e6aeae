#pragma once
// Base of the screen components. A component lists its layout-bound fields and click
// handlers to a Binder; the screen binds them by name, then runs created(), then started().
#include "device/Bound.h"
#include "device/Facilities.h"
#include "device/Widgets.h"
#include "tasks/TaskScope.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace brimwall {

class Binder {
public:
    virtual ~Binder() = default;
    virtual void field(Bound<Panel>& field) = 0;
    virtual void field(Bound<TextLabel>& field) = 0;
    virtual void field(Bound<Image>& field) = 0;
    virtual void field(Bound<InputField>& field) = 0;
    virtual void field(Bound<AnimationController>& field) = 0;
    virtual void field(Bound<StateView>& field) = 0; // OptionalBound<StateView> too
    virtual void field(Bound<ChartView>& field) = 0;
    virtual void field(Bound<AttackListView>& field) = 0;
    virtual void field(Bound<TextListView>& field) = 0;
    // A public parameterless click handler, by its name (e.g. "OnClickRedeem").
    virtual void handler(std::string_view name, std::function<void()> onClick) = 0;
    // A click on a row of a list (TextListView), by its name, given the row (0 the first).
    virtual void rowHandler(std::string_view name, std::function<void(std::size_t row)> onClick) = 0;
};

class Component {
public:
    explicit Component(Services& services);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void describe(Binder& binder) = 0;
    // Creation hook: runs once the layout is bound.
    virtual void created() {}
    // Start hook: runs after every component of the screen was created.
    virtual void started() {}
    // Runs once, after the screen's first frame is on show: for work that frame does not
    // need. A screen taken down before its first frame never runs it.
    virtual void shown() {}

    // Stops the component's step sequences and destroys its pending operations where
    // they wait, so that nothing of it runs afterwards. The screen calls it before it
    // destroys its components; the destructor calls it too.
    void shutdown();

protected:
    // Starts an operation that nobody awaits; its errors go to the debug log.
    void detach(Task<void> task);
    SequenceRunner& sequences();

    Services& services_;

private:
    std::unique_ptr<SequenceRunner> runner_;
    std::unique_ptr<TaskScope> tasks_;
};

} // namespace brimwall
