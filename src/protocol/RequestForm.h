#pragma once
// The request forms posted to the backend.
#include "device/Facilities.h"
#include "text/Text.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brimwall {

class RequestForm {
public:
    void addField(TextView name, TextView value);
    // The decimal digits of the number: no sign, leading zeros, separators or spaces.
    void addField(TextView name, std::int32_t value);

    // Fields in the order added, "name=value" joined by "&"; names and values as UTF-8,
    // a space as "%20", every byte below 32 or above 126 and each of the 25 reserved
    // characters as "%" and two lower-case hex digits, all other bytes as they are.
    std::string encode() const;
    // The encoded body with content type "application/x-www-form-urlencoded".
    RequestBody body() const;

    const std::vector<std::pair<Text, Text>>& fields() const { return fields_; }

private:
    std::vector<std::pair<Text, Text>> fields_;
};

// One name or value encoded as above.
std::string encodeFormComponent(TextView text);

} // namespace brimwall
