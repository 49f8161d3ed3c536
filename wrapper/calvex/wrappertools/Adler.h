// Adler-32 checksum of the zlib format.
#pragma once

#include <cstdint>
#include <string_view>

namespace calvex::wrappertools {

///   Adler::stringChecksum("abc") == 0x024D0127
class Adler {
public:
    Adler() = delete;
    static constexpr uint32_t BASE = 65521;
    /// Largest block whose sums cannot overflow 32 bits before they are reduced.
    static constexpr uint32_t NMAX = 5552;

    static uint32_t stringChecksum(std::string_view text) { return checkSum(text); }
    /// A stretch of the bytes: an index past the end is moved to the end, a length of 0 runs to the
    /// end, and a stretch that would pass the end is cut there.
    static uint32_t checkSum(std::string_view bytes, size_t index = 0, size_t length = 0);
};

}  // namespace calvex::wrappertools
