// Saved progress survives the program being killed part-way through a save: a child process saves
// again and again, is killed at a random moment, and the next start reads the last complete save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "GameFixture.h"
#include "core/GameState.h"
#include "rt/core/ClassState.h"

namespace {

using wrenfold::core::GameState;

// The child: a fresh module state on the fixture's runtime and storage folder, saving level after level,
// telling the parent each level whose save has returned. (No new runtime: a forked child must not wait
// on locks that the parent's other threads held.)
[[noreturn]] void saveForever(int reportFd) {
    rt::resetClassState();
    GameState::init();
    // Going on from the saved level, as a player continuing would.
    double saved = GameState::getNumber("savedLevel");
    for (int level = saved >= 0 ? static_cast<int>(saved) + 1 : 1;; ++level) {
        GameState::set("currentLevel", level);
        GameState::set("highestSceneReached", level);
        GameState::saveProgress();
        if (::write(reportFd, &level, sizeof level) != sizeof level) ::_exit(3);
    }
}

class SaveUnderFault : public gametest::GameFixture {};

TEST_F(SaveUnderFault, AKilledSaveLeavesTheLastCompleteSave) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> moreSaves(0, 3);
    int lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForever(pipeFds[1]);
        }
        ::close(pipeFds[1]);
        // Let it get going (past the previous round's save and a few more), then kill it wherever it is:
        // the child runs on while the parent reads, so the moment falls anywhere inside a save.
        int reported = 0, level = 0;
        int extra = moreSaves(random);
        while (reported <= lastSeen + extra && ::read(pipeFds[0], &level, sizeof level) == sizeof level) reported = level;
        ::kill(child, SIGKILL);
        while (::read(pipeFds[0], &level, sizeof level) == sizeof level) reported = level;
        ::close(pipeFds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);

        // The next start: the saved level is the last one reported, or the one whose save was cut.
        rt::resetClassState();
        logLines_.clear();
        GameState::init();
        double savedLevel = GameState::getNumber("savedLevel");
        ASSERT_GE(savedLevel, 1) << "round " << round;
        int saved = static_cast<int>(savedLevel);
        EXPECT_TRUE(saved == reported || saved == reported + 1)
            << "round " << round << ": saved " << saved << ", last reported " << reported;
        EXPECT_FALSE(logged("corrupt")) << "round " << round;
        lastSeen = saved;
    }
}

}  // namespace
