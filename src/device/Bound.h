#pragma once
// A component field that the screen layout binds to a widget. Using one that the layout
// left unbound raises UnboundFieldError naming the field; the steps before keep their effect.
// An OptionalBound field is bound the same way, but its uses are skipped while unbound.
#include <stdexcept>
#include <string>
#include <string_view>

namespace brimwall {

class UnboundFieldError : public std::logic_error {
public:
    explicit UnboundFieldError(std::string_view field)
        : std::logic_error("NullReference: the layout bound nothing to '" + std::string(field) + "'")
    {
    }
};

template <class Widget> class Bound {
public:
    explicit Bound(const char* name) : name_(name) {}
    Bound(const Bound&) = delete;
    Bound& operator=(const Bound&) = delete;

    const char* name() const { return name_; }
    void bind(Widget* widget) { widget_ = widget; }
    bool isBound() const { return widget_ != nullptr; }

    Widget& operator*() const { return *get(); }
    Widget* operator->() const { return get(); }

private:
    Widget* get() const
    {
        if (!widget_)
            throw UnboundFieldError(name_);
        return widget_;
    }
    const char* name_;
    Widget* widget_ = nullptr;
};

// A field added beside a component's existing behaviour: a layout that lacks it behaves
// as before the field existed, so nothing raises and nothing else changes. The binder and
// the layout test still list it as unbound.
template <class Widget> class OptionalBound : public Bound<Widget> {
public:
    using Bound<Widget>::Bound;

    // Runs use(widget) if the layout bound one; does nothing otherwise.
    template <class Use> void ifBound(Use&& use) const
    {
        if (this->isBound())
            use(Bound<Widget>::operator*());
    }

    // No unchecked use: it would raise like a required field's.
    Widget& operator*() const = delete;
    Widget* operator->() const = delete;
};

} // namespace brimwall
