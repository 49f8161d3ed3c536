#include "calvex/wrappertools/Adler.h"

#include <algorithm>

namespace calvex::wrappertools {

uint32_t Adler::checkSum(std::string_view bytes, size_t index, size_t length) {
    index = std::min(index, bytes.size());
    size_t available = bytes.size() - index;
    size_t n = (length == 0 || length > available) ? available : length;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index;
    uint32_t a = 1, b = 0;
    while (n > 0) {
        size_t block = std::min<size_t>(n, NMAX);
        n -= block;
        while (block-- > 0) {
            a += *p++;
            b += a;
        }
        a %= BASE;
        b %= BASE;
    }
    return (b << 16) | a;
}

}  // namespace calvex::wrappertools
