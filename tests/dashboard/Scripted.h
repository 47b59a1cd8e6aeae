#pragma once
// Refreshes of a dashboard played from a script, one step a refresh, each with its own
// start and end on the clock: step i starts at 03:04:00 + 5i s (its tick) and completes
// 2 s later.
#include "DashboardFixture.h"

#include <QString>

namespace brimwall::testing {

// What one refresh meets:
//   online, offline          both lookups answer
//   noReply                  the status lookup gets no reply (transfer failure)
//   unreadable               the status reply is cut-off JSON
//   errorPage                the status service answers with an HTML error page
//   statsNoReply             online, then the statistics request gets no reply
//   statsErrorPage           online, then the statistics reply is an HTML error page
inline void playRefresh(Dashboard& d, int step, const QString& what)
{
    auto& clock = d.platform.clock;
    clock.setUtc(2024, 5, 1, 3, 4, 5 * step);
    if (step == 0)
        d.start();
    else
        d.platform.time.advance(5);
    const auto statusOf = [&] {
        if (what == "offline")
            return offlineReply;
        if (what == "unreadable")
            return QStringLiteral("{\"version\":\"1.2"); // cut off
        if (what == "errorPage")
            return htmlErrorPage;
        return onlineReply;
    };
    RecordedRequest& status = d.requests().last();
    QCOMPARE(status.method, std::string("GET"));
    if (what == "noReply") {
        status.fail();
        return;
    }
    status.respond(t(statusOf()));
    if (what == "unreadable" || what == "errorPage")
        return;
    clock.setUtc(2024, 5, 1, 3, 4, 5 * step + 2);
    RecordedRequest& stats = d.requests().last();
    QCOMPARE(stats.method, std::string("POST"));
    if (what == "statsNoReply")
        stats.fail();
    else if (what == "statsErrorPage")
        stats.respond(t(htmlErrorPage));
    else
        stats.respond(t(statsReply));
}

} // namespace brimwall::testing
