/*
 * Checks the text helpers against a table of inputs and the shuffle against the shape of its
 * results. Placeholders read their values from the shared GameState, so each test sets the
 * variables it needs before it calls the helper, and the arithmetic substitutes placeholders
 * before it calculates. The shuffle draws from the runtime's random source, which a test can seed
 * to repeat an order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "GameFixture.h"
#include "core/GameState.h"
#include "core/Utility.h"

namespace {

using wrenfold::core::GameState;
using wrenfold::core::Utility;

using TextUtilities = gametest::GameFixture;

// The name runs from the first opening brace to the first closing one, and the result is read
// again from there on. So {b} becomes {a}{a}, then 1{a}, then 11, and a name that is not set gives
// the text null.
TEST_F(TextUtilities, ReplaceTextSubstitutesLeftToRight) {
    GameState::set("a", "1");
    GameState::set("b", "{a}{a}");
    GameState::set("n", 0.6);
    GameState::set("flag", true);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"{a}-{a}", "1-1"},
        {"{b}", "11"},  // a value with placeholders of its own is substituted in turn
        {"{n}", "0.6"},
        {"{flag}", "true"},
        {"{missing}", "null"},
        {"{gameName}", "gameNameNotDefined"},
        {"{currentMode}", "null"},  // declared, holding nothing
        {"{{a}}", "null}"},         // the name read is "{a"
        {"{ no close", "{ no close"},
        {"} then {a}", "} then {a}"},  // "}" first and no "{}": nothing to replace
        {"}{}", "}null"},              // "}" first: the placeholder is "{}"
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::replaceText(c.text), c.expected) << c.text;
}

// Substitution is bounded by count, since a value may contain its own placeholder or two may name
// each other. Past the bound the caller gets the original text back, not a half-replaced one, and
// a line is logged.
TEST_F(TextUtilities, ReplaceTextEndsOnValuesThatBringBackTheirOwnPlaceholder) {
    GameState::set("self", "again {self}");
    GameState::set("twice", "{twice}{twice}");
    GameState::set("ping", "{pong}");
    GameState::set("pong", "{ping}");
    for (const char* text : {"x {self}", "{twice}", "{ping}"}) {
        // Cleared so that each text has to log its own warning.
        logLines_.clear();
        EXPECT_EQ(Utility::replaceText(text), text) << "left as written";
        EXPECT_TRUE(logged("substitution does not end")) << text;
    }
    // Many legitimate placeholders stay within the bound.
    std::string many;
    GameState::set("v", "x");
    for (int i = 0; i < 200; ++i) many += "{v}";
    EXPECT_EQ(Utility::replaceText(many), std::string(200, 'x'));
}

// The text is split at the loosest operator first: division, then multiplication, then plus, then
// minus. So 6/2*3 is 6/(2*3) = 1, 2+3*4 is (2+3)*4 = 20, and 10-3-2 is 10-(3-2) = 9. An empty side
// counts as 0, which is how -5 and 5- work.
TEST_F(TextUtilities, CalculateValueBindsDivisionLoosestAndGroupsRight) {
    GameState::set("w", "600");
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0},      {" 12 ", 12},   {"10-3-2", 9},  {"8/4/2", 4},       {"2+3*4", 20},
        {"6/2*3", 1}, {"1-2+3", 2},   {"1+2-3", 0},   {"-5", -5},         {"3*-2", -6},
        {"5-", 5},    {"0x10+1", 17}, {"{w}/2", 300}, {"{w}-100/2", 250}, {"1/0", INFINITY},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Utility::calculateValue(c.text), c.expected) << c.text;
    // 1e-5 is split at its minus sign, which leaves 1e, not a number. A missing variable turns
    // into the word null and fails in the same way.
    for (const char* text : {"word", "1e-5", "0/0", "{missing}+1"})
        EXPECT_TRUE(std::isnan(Utility::calculateValue(text))) << text;
}

TEST_F(TextUtilities, ShuffleMovesEveryElementInOneCycle) {
    std::vector<int> two{1, 2};
    Utility::shuffleKnuth(two);
    EXPECT_EQ(two, (std::vector<int>{2, 1}));

    std::set<std::vector<int>> seen;
    for (int round = 0; round < 200; ++round) {
        std::vector<int> three{0, 1, 2};
        Utility::shuffleKnuth(three);
        seen.insert(three);
    }
    // Three elements have six orders, but only these two move all of them in a single cycle. With
    // 200 rounds, missing either one is practically impossible.
    EXPECT_EQ(seen, (std::set<std::vector<int>>{{1, 2, 0}, {2, 0, 1}})) << "only the two rotations";

    for (int round = 0; round < 50; ++round) {
        std::vector<int> list(9);
        for (int i = 0; i < 9; ++i) list[i] = i;
        Utility::shuffleKnuth(list);
        for (int i = 0; i < 9; ++i) EXPECT_NE(list[i], i);
        int length = 0;  // follow the cycle from 0: it covers every element
        // The length test lets the walk leave its starting point 0; after that, coming back to 0
        // ends it. Two shorter cycles would return before nine steps.
        for (int at = 0; length == 0 || at != 0; at = list[at]) ++length;
        EXPECT_EQ(length, 9);
    }
    std::vector<int> one{5}, none;
    Utility::shuffleKnuth(one);
    Utility::shuffleKnuth(none);
    EXPECT_EQ(one, std::vector<int>{5});
}

// Reseeding must repeat the order exactly, which fails if the shuffle draws from any other source
// of chance.
TEST_F(TextUtilities, ShuffleFollowsTheRuntimeSeed) {
    auto shuffled = [] {
        std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
        Utility::shuffleKnuth(list);
        return list;
    };
    runtime_->random().seed(42);
    auto first = shuffled();
    runtime_->random().seed(42);
    EXPECT_EQ(shuffled(), first);
}

}  // namespace
