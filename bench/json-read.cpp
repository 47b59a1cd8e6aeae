// Reads the dashboard's two typical replies with the JSON reader many times and prints
// the median time of one read, for comparing reader changes on one machine.
#include "protocol/Records.h"
#include "json/JsonReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace brimwall;

namespace {

// As the stand-ins send them.
const Text statsReply = u"{\"servBlacklistedIps\":17,\"servWhitelistedIps\":4,\"servLicenceCode\":\"LIC-0042\","
                        u"\"globalBlacklistedIps\":90210,\"globalWhitelistedIps\":311,\"serversUsingBrimwall\":58,"
                        u"\"topBlacklistSize\":1200,\"topWhitelistSize\":77}";
const Text statusReply = u"{\"online\":true,\"host\":\"127.0.0.1\",\"port\":25565,\"version\":\"1.20.4\","
                         u"\"onlinePlayers\":12,\"maxPlayers\":500,\"players\":{\"online\":12,\"max\":500},"
                         u"\"motd\":\"A Brimwall test server\",\"retrievedAt\":\"2024-05-01T13:05:00Z\"}";

template <class Record> double medianNanoseconds(const Text& body, int reads, int rounds)
{
    std::vector<double> perRead;
    std::size_t sink = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < reads; ++i)
            sink += json::read<Record>(body).has_value();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        perRead.push_back(took.count() / reads);
    }
    if (sink != static_cast<std::size_t>(reads) * rounds)
        std::abort(); // every read must find its record
    std::sort(perRead.begin(), perRead.end());
    return perRead[perRead.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int reads = argc > 1 ? std::atoi(argv[1]) : 200'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    std::printf("statistics reply (8 members): %.0f ns per read\n",
        medianNanoseconds<ProtectionStats>(statsReply, reads, rounds));
    std::printf(
        "status reply (3 of 9 members): %.0f ns per read\n", medianNanoseconds<ServerInfo>(statusReply, reads, rounds));
}
