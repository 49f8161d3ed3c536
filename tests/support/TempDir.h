// A fresh folder per test under the test binary folder, removed afterwards. Each one made within a
// test has a name of its own, so a test may hold several at once.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() {
        static int made = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
        // Parameterised names hold slashes ("Modes/Play.Case/0"): one folder, not a tree left behind.
        std::replace(name.begin(), name.end(), '/', '_');
        path_ = std::filesystem::path(TEST_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(++made));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};
