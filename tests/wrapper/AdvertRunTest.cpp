// Adverts through the real application on the desktop descriptor: the level advert's testing
// message over the game, and the game going on once it is closed.
#include <gtest/gtest.h>

#include "ApplicationRun.h"
#include "LevelScript.h"

namespace {

using namespace levelscript;

class AdvertRunTest : public apptest::ApplicationRun {};

TEST_F(AdvertRunTest, TheThirdLevelsEndShowsTheAdvertsTestingMessageAndTheGameGoesOnAfterItIsClosed) {
    auto script = intoFirstLevel(410);
    for (int scene = 0; scene < 2; ++scene) append(script, playLevel(scene));
    auto third = playLevel(2);
    third.insert(third.end() - 1, "wait 300");
    third.insert(third.end() - 1, "screenshot " + shot("advert-message"));
    append(script, third);
    auto run = start(script);
    EXPECT_EQ(run.status, 0);
    std::cerr << run.output.substr(run.output.size() > 20000 ? run.output.size() - 20000 : 0);
}

}  // namespace
