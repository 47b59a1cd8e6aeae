// A whole credential check answered with arbitrary reply text, on the test platform:
// the screen must end in one of its known states, store only a stretch of the reply,
// and never log the typed password.
#include "TestPlatform.h"
#include "connect/RedeemCode.h"

#include <cstdlib>

using namespace brimwall;
using namespace brimwall::testing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text reply = fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    // The accented letter and the snowman take the password beyond ASCII, so its route through the
    // form is tried with multi-byte characters too.
    const Text password = u"s3cr\u00E9t-fuzz-\u2603";

    TestPlatform platform;
    FakeLayout layout;
    {
        RedeemCode screen(platform.services);
        screen.describe(layout);
        screen.created();
        layout.input("input").value = password;
        layout.input("ipinput").value = u"127.0.0.1:25565";
        layout.click("OnClickRedeem");
        // One click must send exactly one request; last() below then surely means that request.
        if (platform.http.count() != 1)
            std::abort();
        platform.http.last().respond(reply);

        const Text status = layout.label("StatusText").text;
        // The quotes are part of both searches, so a reply holding only "incorrect" does not count
        // as correct. When both words occur, correct wins.
        const bool correct = reply.find(u"\"correct\"") != Text::npos;
        const bool incorrect = !correct && reply.find(u"\"incorrect\"") != Text::npos;
        if (correct) {
            if (status != u"The introduced data is correct! Redirecting..." || !platform.store.hasKey("serverip")
                || platform.scenes.requested != std::vector<std::string>{"MainMenu"})
                std::abort();
            // The stored address is looked for in a copy of the reply with each double quote
            // turned into an apostrophe, so a stretch such as a"b is expected in the store as a'b.
            // An empty stored value passes, since it is found at position 0.
            Text quoted = reply;
            for (auto& c : quoted)
                if (c == u'"')
                    c = u'\'';
            if (quoted.find(platform.store.get("serverip")) == Text::npos)
                std::abort();
        } else {
            // A reply with neither word leaves the text shown while waiting.
            const Text expected
                = incorrect ? u"The introduced data is incorrect!" : u"Checking if the data is correct...";
            if (status != expected || platform.store.hasKey("serverip") || !platform.scenes.requested.empty())
                std::abort();
        }
        // A reply that itself contains the password is exempt, since a log line quoting it would
        // match.
        if (reply.find(password) == Text::npos)
            for (const Text& line : platform.log.lines)
                if (line.find(password) != Text::npos)
                    std::abort();
    }
    return 0;
}
