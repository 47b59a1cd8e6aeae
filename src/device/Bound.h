#pragma once
// A component field that the screen layout binds to a widget. Using one that the layout
// left unbound raises UnboundFieldError naming the field; the steps before keep their effect.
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
    explicit Bound(const char* name) : name_(name) { }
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

} // namespace brimwall
