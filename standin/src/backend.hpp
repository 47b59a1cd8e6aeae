#pragma once
// The two Brimwall endpoints. Blocking (SQLite, Argon2id), so the router runs
// them off the I/O thread.
#include "clock.hpp"
#include "http_types.hpp"
#include "password.hpp"
#include "rate_limiter.hpp"
#include "request_code.hpp"
#include "store.hpp"

#include <mutex>
#include <string>
#include <string_view>

namespace brimwall::standin {

class Backend {
public:
    Backend(Store& store, const Clock& clock, FailureRateLimiter& limiter,
        std::int64_t codeMultiplier = kRequestCodeMultiplier, HashCost decoyCost = HashCost::interactive());

    // POST checkIfPasswordCorrect.php: fields password, ip, code.
    Reply checkPassword(const Request& request);
    // POST getalldata.php: fields serverip, code.
    Reply allData(const Request& request);

private:
    void burnVerification(std::string_view password);

    Store& store_;
    RequestCodeChecker codes_;
    FailureRateLimiter& limiter_;
    HashCost decoyCost_;
    std::once_flag decoyOnce_;
    std::string decoyHash_;
};

} // namespace brimwall::standin
