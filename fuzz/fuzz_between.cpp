// Between on arbitrary UTF-16: whatever the culture's matching does, the result is a
// stretch of the text.
#include "FuzzText.h"
#include "text/Between.h"

#include <cstdlib>

using namespace brimwall;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto parts = fuzz::split(data, size, 3);
    auto units
        = [](std::string_view s) { return fuzz::unitsOf(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
    const Text text = units(parts[0]);
    const Text start = units(parts[1]);
    const Text end = units(parts[2]);
    if (start.empty() || end.empty())
        return 0; // never passed by the app
    const Text result = Between(text, start, end);
    if (!result.empty() && text.find(result) == Text::npos)
        std::abort();
    return 0;
}
