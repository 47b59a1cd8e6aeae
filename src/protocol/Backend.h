#pragma once
// The backend's two endpoints and the forms posted to them.
#include "protocol/Endpoints.h"
#include "protocol/RequestForm.h"
#include "text/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brimwall::backend {

inline constexpr std::string_view checkEndpoint = "checkIfPasswordCorrect.php";
inline constexpr std::string_view statisticsEndpoint = "getalldata.php";

inline std::string url(std::string_view endpoint) { return std::string(backendBaseUrl).append(endpoint); }

// The credential check: the typed password and address with the request code.
inline RequestForm checkForm(TextView password, TextView typedAddress, std::int32_t code)
{
    RequestForm form;
    form.addField(u"password", password);
    form.addField(u"ip", typedAddress);
    form.addField(u"code", code);
    return form;
}

// The statistics of the stored server address.
inline RequestForm statisticsForm(TextView storedAddress, std::int32_t code)
{
    RequestForm form;
    form.addField(u"serverip", storedAddress);
    form.addField(u"code", code);
    return form;
}

} // namespace brimwall::backend
