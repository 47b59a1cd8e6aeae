#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace brimwall::standin {

// Decodes %xx escapes (either case of hex digit). Returns nothing for a stray
// or truncated '%'. With plusIsSpace, '+' decodes to a space as in form bodies;
// in a URL path '+' is a literal plus.
std::optional<std::string> percentDecode(std::string_view in, bool plusIsSpace);

using Form = std::map<std::string, std::string, std::less<>>;

// Parses an application/x-www-form-urlencoded body. Empty pairs ("a=1&&b=2")
// are skipped; a bad escape or a repeated field name rejects the whole body,
// so that two parts of the stack cannot disagree about which value counts.
std::optional<Form> parseForm(std::string_view body);

// True when the Content-Type is absent or names the urlencoded form type,
// ignoring case and parameters such as charset.
bool isFormContentType(std::string_view contentType);

} // namespace brimwall::standin
