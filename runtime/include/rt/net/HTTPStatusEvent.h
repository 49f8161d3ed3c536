// "httpStatus": the status of an HTTP reply (0 when none came), before "complete" or "ioError".
#pragma once

#include <string>
#include <vector>

#include "rt/core/Event.h"
#include "rt/net/URLRequest.h"

namespace rt {

class HTTPStatusEvent : public Event {
public:
    HTTPStatusEvent(int status, std::vector<URLRequestHeader> headers, std::string responseURL)
        : Event(HTTP_STATUS),
          status(status),
          responseHeaders(std::move(headers)),
          responseURL(std::move(responseURL)) {}
    int status;
    std::vector<URLRequestHeader> responseHeaders;
    std::string responseURL;
    static constexpr const char* HTTP_STATUS = "httpStatus";
};

}  // namespace rt
