/*
 * Collects a notification's body part by part, cleaning each text as it is added so that plain()
 * need only join them, and supplies the do-nothing notifier.
 */
#include "device/Notifier.h"

#include "text/Printable.h"

namespace brimwall {

namespace {

class NoNotifier : public Notifier {
public:
    void notify(const Text&, const NotificationBody&, std::string_view) override {}
};

} // namespace

NotificationBody& NotificationBody::own(TextView wording)
{
    // The flag lets line breaks through; outside() leaves it off.
    parts_.push_back({text::printable(wording, true), false});
    return *this;
}

NotificationBody& NotificationBody::outside(TextView text)
{
    parts_.push_back({text::printable(text), true});
    return *this;
}

Text NotificationBody::plain() const
{
    Text out;
    for (const Part& part : parts_)
        out += part.text;
    return out;
}

Notifier& Notifier::none()
{
    static NoNotifier instance;
    return instance;
}

} // namespace brimwall
