#include <gtest/gtest.h>

#include "PlayFixture.h"

namespace {

class PlayEndToEnd : public gametest::PlayFixture,
                     public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// Each play mode plays its first level to the end by taps at the scene XML's positions, goes on
// to the next level and finds the progress saved there.
TEST_P(PlayEndToEnd, TheFirstLevelIsPlayedToItsEndAndTheNextLevelIsSaved) {
    auto [mode, style] = GetParam();
    start();
    enter(mode);
    EXPECT_EQ(ho->itemFindDisplay->itemStyle, style);
    EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 9u);
    EXPECT_EQ(GameState::getText("timeDisplay"), "3:00");
    if (std::string(mode) == "interface_story") {
        EXPECT_EQ(GameState::getText("timeDisplay"), "3:00");
        runtime_->advance(1000);
        EXPECT_EQ(GameState::getText("timeDisplay"), "3:00") << "the clock waits for the story's start";
        EXPECT_TRUE(clickItem("storyStart"));
    }
    runtime_->advance(1000);
    EXPECT_EQ(GameState::getText("timeDisplay"), "2:59") << "the clock runs";
    EXPECT_EQ(tapListed(3), 3);
    EXPECT_EQ(GameState::getNumber("itemsLeft"), 6);
    EXPECT_EQ(GameState::getNumber("score"), 150);
    runtime_->advance(300);
    savePicture("play", mode);

    playToContinue();
    EXPECT_GT(GameState::getNumber("score"), 9 * 50) << "bonus rounds and time to points add more";
    clickAt(stagePointOf(listed().empty() ? ho->currentItems.front()->myData : listed().front()));
    runUntil([&] { return GameState::getNumber("currentLevel") == 1 && !ho->levelEnded() &&
                          GameState::getText("loadingNextLevel") == "false"; });
    EXPECT_EQ(shown(), mode);
    EXPECT_EQ(GameState::getNumber("savedLevel"), 1);
    GameState::loadPreviousGame();
    EXPECT_EQ(GameState::getNumber("savedLevel"), 1) << "the stored slot holds the next level";
    EXPECT_EQ(ho->itemFindDisplay->itemList.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayEndToEnd,
                         ::testing::Values(std::pair{"interface_story", "text"},
                                           std::pair{"interface_picture", "picture"},
                                           std::pair{"interface_shape", "shape"}),
                         [](const auto& info) { return std::string(info.param.second); });

class PlayWholeGame : public gametest::PlayFixture {};

TEST_F(PlayWholeGame, EveryLevelOfTheLevelOrderLeadsToWon) {
    start();
    enter("interface_picture");
    int total = wrenfold::core::GameData::totalScenes();
    for (int level = 0; level < total; ++level) {
        ASSERT_EQ(GameState::getNumber("currentLevel"), level);
        playToContinue();
        clickAt({300, 400});
        if (level + 1 < total)
            runUntil([&] { return GameState::getNumber("currentLevel") == level + 1 && !ho->levelEnded() &&
                                  GameState::getText("loadingNextLevel") == "false"; });
    }
    EXPECT_EQ(shown(), "won");
    EXPECT_EQ(GameState::getText("gameInProgress"), "false");
    EXPECT_EQ(GameState::getText("silhouetteModeLocked"), "false");
}

}  // namespace
