#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace brimwall::standin {

// Argon2id cost. Production uses libsodium's "interactive" figures; tests
// pick the minimum so a suite of checks stays fast. Verification reads the
// cost from the stored string, so both kinds of hash verify the same way.
struct HashCost {
    std::uint64_t opsLimit;
    std::size_t memLimit;
    static HashCost interactive();
    static HashCost minimum();
};

// Initialises libsodium once; throws if it cannot.
void ensureSodium();

std::string hashPassword(std::string_view password, HashCost cost = HashCost::interactive());
bool verifyPassword(std::string_view storedHash, std::string_view password);

// Reads one password line. From a terminal it prompts on the given stream
// with echo switched off; otherwise it takes the first line of stdin. The
// trailing newline (and a CR before it) is dropped.
std::optional<std::string> readPasswordFromStdin(const char* prompt);

} // namespace brimwall::standin
