// Running CRC-32 of the zlib, gzip and PNG formats (reflected polynomial EDB88320).
#pragma once

#include <cstdint>
#include <string_view>

namespace calvex::wrappertools {

/// Folds bytes into an unsigned 32-bit value that starts at 0.
///   CRC32 crc;  crc.writeString("abc");  crc.getValue() == 0x352441C2
class CRC32 {
public:
    void update(std::string_view bytes);
    /// The text's UTF-8 bytes (our texts are UTF-8 already).
    void writeString(std::string_view text) { update(text); }
    uint32_t getValue() const { return value_; }
    void reset() { value_ = 0; }

private:
    uint32_t value_ = 0;
};

}  // namespace calvex::wrappertools
