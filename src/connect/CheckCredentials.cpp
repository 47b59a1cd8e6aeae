#include "connect/RedeemCode.h"

#include "connect/RecentServers.h"
#include "protocol/Backend.h"
#include "protocol/RequestCode.h"
#include "protocol/StoredKeys.h"
#include "text/Between.h"
#include "text/TextFacilities.h"

#include <string>

namespace brimwall {

namespace {

// Verdicts are plain, case-sensitive substrings of the reply, not parsed JSON.
bool contains(TextView text, TextView part) { return text.find(part) != TextView::npos; }

} // namespace

Task<bool> RedeemCode::CheckCredentials()
{
    // Read in this order: the first unbound field is the one that fails.
    const Text password = input->text();
    const Text typedAddress = ipinput->text();
    // The code of the hour in which the form is built, however late the reply comes.
    const RequestForm form = backend::checkForm(password, typedAddress, RequestCode(services_.clock));

    // Never the password itself.
    services_.log.write(u"Checking password ");
    StatusText->setText(Text(u"Checking if the data is correct..."));
    showCheckState("checking");

    const Text reply = co_await services_.http.post(backend::url(backend::checkEndpoint), form.body());

    if (contains(reply, u"\"correct\"")) {
        StatusText->setText(Text(u"The introduced data is correct! Redirecting..."));
        showCheckState("correct");
        lastCheckReply = reply;
        // The markers are written with apostrophes; the backend writes double quotes.
        const Text quoted = text::replaceAll(reply, u'"', u'\'');
        services_.log.write(quoted);
        // Stored even when empty: a correct verdict always connects.
        services_.store.set(keys::serverIp, Between(quoted, u"'ip':'", u"','sp"));
        services_.scenes.loadScene("MainMenu");
        services_.log.write(reply);
        // The typed address is what the address field needs to connect again. A list that
        // cannot be kept is no reason to undo the connection.
        try {
            RecentServers(services_.store).remember(typedAddress);
        } catch (...) {
            reportError(services_.log, std::current_exception());
        }
        co_return true;
    }
    if (contains(reply, u"\"incorrect\"")) {
        StatusText->setText(Text(u"The introduced data is incorrect!"));
        showCheckState("message");
        services_.log.write(u"Password is incorrect");
        services_.log.write(reply);
        co_return false;
    }
    // No verdict, a network failure included: the status line keeps saying we are checking.
    services_.log.write(u"Password is unknown state");
    services_.log.write(reply);
    co_return false;
}

} // namespace brimwall
