#pragma once
#include <string>

namespace brimwall::standin {

// What the router sees of a request: already bounded and fully read.
struct Request {
    std::string method;
    std::string target;
    std::string contentType;
    std::string body;
    std::string clientAddress;
};

struct Reply {
    unsigned status = 200;
    std::string body;  // always JSON
    std::string allow; // set on 405
};

} // namespace brimwall::standin
