#pragma once
// Desktop or phone notifications: one call shows one, and a click on it brings the app
// back on the panel it names.
#include "text/Text.h"

#include <functional>
#include <string_view>

namespace brimwall {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows one notification; `actionTarget` names the dashboard panel that a click on it
    // should open (a panel field's name, e.g. "SERVERSTATUSPANEL"). Never throws: a device
    // that cannot show it says so in its own log.
    virtual void notify(const Text& title, const Text& body, std::string_view actionTarget) = 0;

    // Who opens a clicked notification's target: the dashboard on show sets itself here and
    // clears it (an empty function) when it goes.
    void setTargetOpener(std::function<void(std::string_view target)> opener) { opener_ = std::move(opener); }
    // Hands a clicked notification's target to the opener; false when nobody takes it.
    bool openTarget(std::string_view target) const
    {
        if (!opener_)
            return false;
        opener_(target);
        return true;
    }

    // For a device without notifications: shows nothing.
    static Notifier& none();

private:
    std::function<void(std::string_view)> opener_;
};

} // namespace brimwall
