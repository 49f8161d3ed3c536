#include "calvex/wrappertools/CRC32.h"

#include <array>

namespace calvex::wrappertools {

namespace {

// Built once for the class from the polynomial.
const std::array<uint32_t, 256>& table() {
    static const std::array<uint32_t, 256> t = [] {
        std::array<uint32_t, 256> out{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            out[n] = c;
        }
        return out;
    }();
    return t;
}

}  // namespace

void CRC32::update(std::string_view bytes) {
    // The register is preset to all ones and the result inverted, so a running value continues.
    uint32_t c = ~value_;
    for (unsigned char b : bytes) c = table()[(c ^ b) & 0xFF] ^ (c >> 8);
    value_ = ~c;
}

}  // namespace calvex::wrappertools
