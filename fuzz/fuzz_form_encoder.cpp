// The app's form encoder against the stand-in's decoder: every text must arrive as its
// own UTF-8, and the encoded form may only hold the bytes that travel as they are.
#include "FuzzText.h"
#include "form.hpp"
#include "protocol/RequestForm.h"

#include <cstdlib>
#include <string_view>

using namespace brimwall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Text value = fuzz::unitsOf(data, size);
    RequestForm form;
    form.addField(u"password", value);
    form.addField(u"code", static_cast<std::int32_t>(size));
    const std::string body = form.encode();

    // The reserved characters other than the separators and the escape sign itself.
    constexpr std::string_view reserved = "@\"`;:<>?'/\\!#+$,{}|^[]";
    for (char c : body) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 32 || b > 126 || reserved.find(c) != std::string_view::npos)
            std::abort();
    }

    const auto decoded = standin::parseForm(body);
    if (!decoded)
        std::abort();
    auto password = decoded->find("password");
    if (password == decoded->end() || password->second != toUtf8(value))
        std::abort();
    auto code = decoded->find("code");
    if (code == decoded->end() || code->second != std::to_string(size))
        std::abort();
    return 0;
}
