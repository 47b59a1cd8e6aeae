#pragma once
// Desktop or phone notifications: one call shows one, and a click on it brings the app
// back on the panel it names.
#include "text/Text.h"

#include <functional>
#include <string_view>
#include <vector>

namespace brimwall {

// A notification's body in parts: the app's own wording (the times it writes included)
// and the texts that came from outside (the stored address, a detector's summary). Each
// part is kept to printable characters as it is added (text/Printable.h), an outside one
// to a single line; a device whose notifications read markup escapes them, so every part
// shows as the text it is.
class NotificationBody {
public:
    struct Part {
        Text text;
        bool outside = false;
    };

    // May hold "\n".
    NotificationBody& own(TextView wording);
    NotificationBody& outside(TextView text);

    const std::vector<Part>& parts() const { return parts_; }
    // The parts joined, as a device without markup shows them.
    Text plain() const;

private:
    std::vector<Part> parts_;
};

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows one notification; `title` is the app's own wording, `actionTarget` names the
    // dashboard panel that a click on it should open (a panel field's name, e.g.
    // "SERVERSTATUSPANEL"). Never throws: a device that cannot show it says so in its own log.
    virtual void notify(const Text& title, const NotificationBody& body, std::string_view actionTarget) = 0;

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
