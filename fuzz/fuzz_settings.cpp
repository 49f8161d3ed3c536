// The wrapper's descriptor: settings, and the name-value pairs that getSubSetting reads from them.
#include <string>

#include "FuzzSupport.h"
#include "zkgamewrapper/ALSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::runtime();
    using brindlecove::zkgamewrapper::ALSettings;
    if (!ALSettings::loadXML(fuzzsupport::text(data, size))) return 0;
    auto settings = ALSettings::settings();
    for (const auto& [key, value] : settings) {
        ALSettings::getSubSetting(key, "");
        // Every name the value itself mentions, as a caller would ask for it.
        size_t start = 0;
        while (start <= value.size()) {
            size_t end = value.find(';', start);
            std::string pair = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
            ALSettings::getSubSetting(key, pair.substr(0, pair.find(',')));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return 0;
}
