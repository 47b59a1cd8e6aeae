#include "text/Between.h"

#include "text/TextFacilities.h"

namespace brimwall {

Text Between(TextView text, TextView start, TextView end)
{
    // Both searches run before either result is tested, so an error from the second
    // search surfaces even when the start marker is missing.
    const auto startAt = text::findFirst(text, start);
    const auto endAt = text::findLast(text, end);
    if (!startAt || !endAt)
        return Text();

    // Behind the marker as given, not as matched: a culture-sensitive match can span
    // more or fewer units than the marker itself.
    const std::size_t from = *startAt + start.size();
    if (*endAt <= from)
        return Text();
    return Text(text.substr(from, *endAt - from));
}

} // namespace brimwall
