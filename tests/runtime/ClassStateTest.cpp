// Class-level state registered where it is defined, and reset by one call.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "rt/core/ClassState.h"

namespace rt {
namespace {

struct Settings {
    std::string mode = "cpu";
    std::map<std::string, int> counts;
    std::shared_ptr<int> made = std::make_shared<int>(0);
};

Settings& settings() {
    static ClassState<Settings> s;
    return *s;
}

std::shared_ptr<std::string> g_reference;
std::string g_orientation = "unknown";
const ClassReset resetReference(g_reference);
const ClassReset resetOrientation(g_orientation);

TEST(ClassStateTest, OneCallPutsEveryHolderBackToItsFirstValue) {
    settings().mode = "gpu";
    settings().counts["a"] = 3;
    auto firstMade = settings().made;
    g_reference = std::make_shared<std::string>("held");
    std::weak_ptr<std::string> watched = g_reference;
    g_orientation = "landscape";

    resetClassState();

    EXPECT_EQ(settings().mode, "cpu");
    EXPECT_TRUE(settings().counts.empty());
    EXPECT_NE(settings().made, firstMade) << "default member initialisers run again";
    EXPECT_EQ(g_reference, nullptr);
    EXPECT_TRUE(watched.expired()) << "what a holder owned is let go";
    EXPECT_EQ(g_orientation, "unknown") << "a field goes back to its value at registration";
}

TEST(ClassStateTest, AResetThatTouchesAnotherHolderOrRegistersANewOneIsSafe) {
    static int runs = 0;
    auto nested = std::make_unique<ClassReset>([] {
        ++runs;
        settings().mode = "touched";    // another holder, during the walk
        static ClassReset late([] {});  // registered during the walk
    });
    resetClassState();
    EXPECT_EQ(runs, 1);
    nested.reset();  // unregistered: not run again
    resetClassState();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(settings().mode, "cpu");
}

TEST(ClassStateTest, ResettingOneLoadedCodeLeavesTheProgramsOwnHoldersAlone) {
    // This program is not a loaded module; the runtime library is other code again.
    g_orientation = "portrait";
    EXPECT_GT(classStateCountOf(&g_orientation), 0);
    resetClassStateOf(reinterpret_cast<const void*>(&resetClassState));
    EXPECT_EQ(g_orientation, "portrait");
    resetClassStateOf(&g_orientation);
    EXPECT_EQ(g_orientation, "unknown");
}

}  // namespace
}  // namespace rt
