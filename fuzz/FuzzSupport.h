// What every fuzz target shares: one runtime with a manual clock, a private storage folder, and a
// silent log, made once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "rt/core/Log.h"
#include "rt/core/Runtime.h"

namespace fuzzsupport {

inline rt::Runtime& runtime() {
    // Kept to the end of the process and never destroyed: the runtime's own class-level registries
    // may be gone by the time static objects are torn down.
    static rt::Runtime* made = [] {
        char pattern[] = "/tmp/fuzz-storage-XXXXXX";
        const char* dir = ::mkdtemp(pattern);
        rt::setConsoleLogLevel(rt::LogLevel::Error);
        return new rt::Runtime(
            rt::Runtime::Options{.manualClock = true, .seed = 1, .stageWidth = 600, .stageHeight = 1024, .storageDir = dir ? dir : "/tmp", .applicationDir = dir ? dir : "/tmp"});
    }();
    return *made;
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzzsupport
