#pragma once
// Fills a record of text fields from one JSON object, by member name.
#include "text/Text.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brimwall::json {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One field of a record: its name and where its value goes.
struct Field {
    std::string_view name;
    OptText* target;
};

// Reads one JSON object into the given fields. A top-level member matches a field by
// its exact name, else by the name ignoring ASCII letter case; an exact match always
// wins over a case-insensitive one, and among equal matches the last member wins (even
// a null). Each field takes its own best match, so one member may fill several fields.
// A string gives its decoded content (an escaped lone surrogate stays that code unit);
// a number, true or false its literal text exactly as written; null or a missing member
// leaves the field none. On success every field is set, to none where nothing matched.
// Members matching no field may hold any JSON value, however deep and whatever its
// numbers: they are checked for form only, never converted.
//
// Returns false, leaving every field untouched, when the text holds no record: the
// empty text (no code unit at all), the literal null, or an empty JSON string.
// Throws JsonError for malformed text (white space alone included), text after the
// value, a value that is not an object (or the cases above), or a matched member
// holding an object or an array; the fields are then left untouched too. An error's
// offset counts UTF-16 units up to where the fault was found, at most just past the
// character or token at fault.
bool readObject(TextView json, std::span<const Field> fields);

// The same read, for text that may well be malformed (a server's reply): instead of
// throwing JsonError it returns malformed with `error` set to the error's message. What
// is not about the text (memory running out) still throws.
enum class ReadStatus { record, noRecord, malformed };
ReadStatus tryReadObject(TextView json, std::span<const Field> fields, std::string& error);

// Convenience for records that list their fields with `jsonFields(Record&)`.
template <class Record> std::optional<Record> read(TextView json)
{
    Record record;
    auto fields = jsonFields(record);
    if (!readObject(json, fields))
        return std::nullopt;
    return record;
}

template <class Record> struct Read {
    std::optional<Record> record; // none for no record, or for malformed text
    std::string error;            // for malformed text, what JsonError would say; else empty
    bool malformed() const { return !error.empty(); }
};

template <class Record> Read<Record> tryRead(TextView json)
{
    Read<Record> read;
    Record record;
    auto fields = jsonFields(record);
    if (tryReadObject(json, fields, read.error) == ReadStatus::record)
        read.record = std::move(record);
    return read;
}

} // namespace brimwall::json
