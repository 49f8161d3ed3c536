// Compares two 0xAARRGGBB pixels channel by channel within a tolerance, printing both on failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace rttest {

inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rttest
