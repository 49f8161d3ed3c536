// JSON as the publisher's services send it: parsed, walked and written back as the wrapper does.
#include <string>

#include "FuzzSupport.h"
#include "rt/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::runtime();
    std::string error;
    rt::Value reply = rt::parseJson(fuzzsupport::text(data, size), &error);
    // The fields the services read, whatever their type.
    for (const char* key : {"error", "result", "data", "keys", "weights", "status", "coins"}) reply.get(key).toString();
    rt::toJson(reply);
    return 0;
}
