// Every test program runs without a display or a sound card: SDL's dummy drivers, unless the
// caller chose others. The user's data folder is one of the program's own, and a test that leaves
// anything in it fails: each test keeps its files in a folder of its own. Every test ends with the
// class state back as the program starts (each holder's registered reset), so no test's settings,
// singletons or handlers reach the next one run in the same program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rt/core/ClassState.h"

namespace {

[[maybe_unused]] const bool kDummyDrivers = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

std::filesystem::path userDataFolder() {
    return std::filesystem::path(TEST_BINARY_DIR) / "user-data" / std::to_string(::getpid());
}

class UserDataFolderStaysEmpty : public ::testing::Environment {
public:
    void SetUp() override {
        std::filesystem::remove_all(userDataFolder());
        std::filesystem::create_directories(userDataFolder());
        setenv("XDG_DATA_HOME", userDataFolder().c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::string written;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(userDataFolder(), ec))
            if (!entry.is_directory()) written += " " + entry.path().lexically_relative(userDataFolder()).string();
        std::filesystem::remove_all(userDataFolder(), ec);
        if (!written.empty()) ADD_FAILURE() << "a test wrote the user's data folder:" << written;
    }
};

[[maybe_unused]] ::testing::Environment* const kUserData =
    ::testing::AddGlobalTestEnvironment(new UserDataFolderStaysEmpty);

// After the test's fixture has gone, so that nothing it still held outlives the reset.
class ClassStateResetAfterEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { rt::resetClassState(); }
};

[[maybe_unused]] const bool kClassStateReset = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClassStateResetAfterEachTest);
    return true;
}();

}  // namespace
