#pragma once
// JSON bodies of every reply, in one place so that their exact text can be
// tested. Everything is compact (no spaces) and members keep this order.
#include "clock.hpp"
#include "slp.hpp"
#include "store.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace brimwall::standin {

// {"result":"correct","ip":"<address>","spoofProtection":true}. The app cuts
// the address out between "ip":" and the last ","sp, so the member after
// "ip" must begin with "sp" and nothing may sit between them.
std::string checkCorrectReply(std::string_view storedAddress);
// {"result":"incorrect"}
std::string checkIncorrectReply();
// {"result":"error","message":"..."}: the message never holds a verdict word.
std::string backendErrorReply(std::string_view message);

std::string allDataReply(const DataSnapshot& snapshot);

std::string onlineStatusReply(
    std::string_view host, std::uint16_t port, const slp::ServerStatus& status, Clock::time_point retrievedAt);
// Carries no client- or server-chosen text other than the numeric host, and
// never the word the app looks for to detect an online server.
std::string offlineStatusReply(std::string_view host, std::uint16_t port, Clock::time_point retrievedAt);
// {"error":"..."} for the status service and for unknown paths.
std::string plainErrorReply(std::string_view message);

// 2024-05-01T13:04:05Z
std::string isoUtc(Clock::time_point t);

} // namespace brimwall::standin
