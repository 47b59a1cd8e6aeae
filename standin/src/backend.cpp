#include "backend.hpp"

#include "form.hpp"
#include "password.hpp"
#include "replies.hpp"

#include <optional>

namespace brimwall::standin {

namespace {
Reply error(unsigned status, std::string_view message) { return {status, backendErrorReply(message), {}}; }

// Parses the body and checks the request code, which both endpoints share.
// On failure the reply to send is put in *failure.
std::optional<Form> admit(const Request& request, const RequestCodeChecker& codes,
    std::initializer_list<std::string_view> required, Reply* failure)
{
    if (!isFormContentType(request.contentType)) {
        *failure = error(415, "expected an application/x-www-form-urlencoded body");
        return std::nullopt;
    }
    auto form = parseForm(request.body);
    if (!form) {
        *failure = error(400, "malformed form body");
        return std::nullopt;
    }
    for (const auto name : required) {
        if (form->find(name) == form->end()) {
            *failure = error(400, "missing form field: " + std::string(name));
            return std::nullopt;
        }
    }
    if (!codes.accepts(form->find("code")->second)) {
        *failure = error(403, "request code not accepted");
        return std::nullopt;
    }
    return form;
}
} // namespace

Backend::Backend(
    Store& store, const Clock& clock, FailureRateLimiter& limiter, std::int64_t codeMultiplier, HashCost decoyCost)
    : store_(store), codes_(clock, codeMultiplier), limiter_(limiter), decoyCost_(decoyCost)
{
}

void Backend::burnVerification(std::string_view password)
{
    // An unknown address costs as much as a wrong password, so timing does not
    // tell which addresses are registered.
    std::call_once(decoyOnce_, [this] { decoyHash_ = hashPassword("unregistered", decoyCost_); });
    (void)verifyPassword(decoyHash_, password);
}

Reply Backend::checkPassword(const Request& request)
{
    Reply failure;
    const auto form = admit(request, codes_, {"password", "ip", "code"}, &failure);
    if (!form)
        return failure;
    const auto& address = form->find("ip")->second;
    const auto& password = form->find("password")->second;

    if (!limiter_.admit(request.clientAddress, address))
        return error(429, "too many failed attempts; try again later");

    const auto hash = store_.passwordHash(address);
    bool ok = false;
    if (hash)
        ok = verifyPassword(*hash, password);
    else
        burnVerification(password);
    if (!ok)
        return {200, checkIncorrectReply(), {}}; // admit() has counted it already
    limiter_.recordSuccess(request.clientAddress, address);
    // The stored text, which equals what was sent: lookups are exact.
    return {200, checkCorrectReply(address), {}};
}

Reply Backend::allData(const Request& request)
{
    Reply failure;
    const auto form = admit(request, codes_, {"serverip", "code"}, &failure);
    if (!form)
        return failure;
    return {200, allDataReply(store_.snapshot(form->find("serverip")->second)), {}};
}

} // namespace brimwall::standin
