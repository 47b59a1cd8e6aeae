#pragma once
// A Backend over a fresh database in a temporary folder, with a hand-set
// clock and cheap password hashes so that many checks stay fast.
#include "backend.hpp"
#include "password.hpp"
#include "standin_time.hpp"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace brimwall::standin::testing {

inline constexpr std::int64_t kMultiplier = 7919;

struct BackendFixture {
    QTemporaryDir dir;
    std::string dbPath = dir.filePath("standin.db").toStdString();
    ManualClock clock{utc(13, 30)};
    Store store{dbPath};
    FailureRateLimiter limiter{clock};
    Backend backend{store, clock, limiter, kMultiplier, HashCost::minimum()};

    void add(const std::string& address, const std::string& password, const std::string& licence = "LIC")
    {
        store.addServer(address, hashPassword(password, HashCost::minimum()), licence);
    }
    std::string code() const { return std::to_string(utcHour(clock.now()) * kMultiplier); }

    Reply check(const std::string& body, const std::string& client = "127.0.0.1")
    {
        return backend.checkPassword(
            {"POST", "/Brimwall/checkIfPasswordCorrect.php", "application/x-www-form-urlencoded", body, client});
    }
    // A well-formed login form with the current code.
    Reply login(const std::string& address, const std::string& password, const std::string& client = "127.0.0.1")
    {
        return check("password=" + escape(password) + "&ip=" + escape(address) + "&code=" + code(), client);
    }
    Reply allData(const std::string& body)
    {
        return backend.allData(
            {"POST", "/Brimwall/getalldata.php", "application/x-www-form-urlencoded", body, "127.0.0.1"});
    }

    static std::string escape(const std::string& text)
    {
        return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
    }
};

} // namespace brimwall::standin::testing
