/*
 * Pins down the language of action strings: ";" separates pieces, "," separates fields, and the
 * first field names the action. Tests register handlers that append a line to a shared list, run a
 * string through doAction and compare the list with the lines expected. The list grows throughout
 * a test, so it is cleared between cases, while handlers registered earlier in a test stay active
 * for its later steps. Variables put into strings come from GameState, and failures surface as
 * rt::Error.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "core/ActionManager.h"
#include "core/GameState.h"
#include "rt/core/Error.h"

namespace {

using wrenfold::core::ActionArgs;
using wrenfold::core::ActionManager;
using wrenfold::core::GameState;

// Records every call as "name(arg|arg)".
class ActionStrings : public gametest::GameFixture {
protected:
    // Required is the least number of arguments, defaults fill the places after those, and
    // variadic lifts the upper limit. The handler captures this, so it must not run once the
    // fixture has gone.
    void record(const std::string& name, int required = 0, ActionArgs defaults = {}, bool variadic = false) {
        ActionManager::registerAction(name, ActionManager::makeHandler(
                                                [this, name](const ActionArgs& a) {
                                                    std::string line = name + "(";
                                                    // No arguments and one empty argument both print as
                                                    // "name()".
                                                    for (size_t i = 0; i < a.size(); ++i)
                                                        line += (i ? "|" : "") + a[i];
                                                    calls.push_back(line + ")");
                                                },
                                                required, std::move(defaults), variadic));
    }
    std::vector<std::string> calls;
};

TEST_F(ActionStrings, SplitsPiecesAndFieldsWithoutTrimming) {
    record("a", 0, {}, true);
    record("b", 0, {}, true);
    // One argument is required, so "showMenu," yielding "showMenu()" proves that an empty argument
    // was passed; with none the call would throw.
    record("showMenu", 1);
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a;;b", {"a()", "b()"}},
        {"a,1,2;b", {"a(1|2)", "b()"}},
        {"a;", {"a()"}},
        {"showMenu,", {"showMenu()"}},          // one empty argument
        {"showMenu, won", {"showMenu( won)"}},  // the blank stays in the argument
        {" a", {}},                             // a blank before the name makes another name
        {"", {}},
        {"unknown,1", {}},
    };
    for (const auto& c : cases) {
        calls.clear();
        ActionManager::doAction(c.text);
        EXPECT_EQ(calls, c.expected) << c.text;
    }
}

// The second piece must see the 5 stored by the first; substituting the whole string up front
// would miss it.
TEST_F(ActionStrings, SubstitutesEachPieceWhenItsTurnComes) {
    GameState::init();
    record("doIt", 0, {}, true);
    record("showMenu", 1);
    ActionManager::doAction("setVar,x,5;showMenu,{x}");
    EXPECT_EQ(calls, std::vector<std::string>{"showMenu(5)"});

    // Pieces are split before substitution and fields after it: "a,b" turns the piece into
    // "doIt,a,b" with two arguments, while "a;b" comes too late to start a new piece.
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"a,b", "doIt(a|b)"},  // a "," in a value adds arguments
        {"a;b", "doIt(a;b)"},  // a ";" in a value stays inside its field
    };
    for (const auto& c : cases) {
        calls.clear();
        GameState::set("x", c.value);
        ActionManager::doAction("doIt,{x}");
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.value;
    }
    calls.clear();
    GameState::set("x", "showMenu,fromVariable");
    ActionManager::doAction("{x}");  // a value may supply the action name itself
    EXPECT_EQ(calls, std::vector<std::string>{"showMenu(fromVariable)"});
}

// With one required field and one default, openURL takes one or two arguments and the default
// fills the gap. The variadic externalAPICall takes one or more, and its default is used just when
// the second is missing.
TEST_F(ActionStrings, FieldCountsAndDefaults) {
    record("openURL", 1, {"undefined"});
    record("externalAPICall", 1, {"undefined"}, true);
    struct Case {
        const char* text;
        const char* expected;  // null: an argument error
    } cases[] = {
        {"openURL,http://x", "openURL(http://x|undefined)"},
        {"openURL,http://x,menu", "openURL(http://x|menu)"},
        {"openURL,http://x,menu,extra", nullptr},
        {"openURL", nullptr},
        {"externalAPICall,moreGames", "externalAPICall(moreGames|undefined)"},
        {"externalAPICall,a,b,c,d", "externalAPICall(a|b|c|d)"},
    };
    for (const auto& c : cases) {
        calls.clear();
        if (c.expected) {
            ActionManager::doAction(c.text);
            EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.text;
        } else {
            // The count is checked before the handler runs, so nothing is recorded.
            EXPECT_THROW(ActionManager::doAction(c.text), rt::Error) << c.text;
            EXPECT_TRUE(calls.empty()) << c.text;
        }
    }
}

// Pieces before the failing one have already taken effect and are not undone.
TEST_F(ActionStrings, AnErrorEndsTheRestOfTheStringAndReachesTheCaller) {
    record("first");
    ActionManager::registerAction(
        "boom", ActionManager::makeHandler([](const ActionArgs&) { throw rt::Error("broken handler", 1); }));
    // If the list went on after the throw, "boom()" would show up in the calls.
    record("boom");  // after the raising handler in the same list
    record("after");
    try {
        ActionManager::doAction("first;boom;after");
        FAIL() << "the handler's error must reach the caller";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.message(), "broken handler");
    }
    EXPECT_EQ(calls, std::vector<std::string>{"first()"});

    record("needsOne", 1);
    calls.clear();
    // Counts are checked when a piece's turn comes, not ahead for the whole string, so "first" has
    // run by then.
    EXPECT_THROW(ActionManager::doAction("first;needsOne;after"), rt::Error) << "too few fields";
    EXPECT_EQ(calls, std::vector<std::string>{"first()"});
}

TEST_F(ActionStrings, DefaultHandlersGetTheWholeSubstitutedPieceOnlyForNamesWithoutAList) {
    record("known");
    ActionManager::doAction("nobody,1");
    // With no DEFAULT handler yet, an unknown name is ignored without an error.
    EXPECT_TRUE(calls.empty());

    // The piece arrives as one argument with its commas: split into fields, it would print with
    // "|" between them. "known" has a handler of its own and does not reach DEFAULT.
    record("DEFAULT", 1);
    GameState::set("who", "there");
    ActionManager::doAction("nobody,{who},2;known");
    EXPECT_EQ(calls, (std::vector<std::string>{"DEFAULT(nobody,there,2)", "known()"}));

    // A list emptied by unregister still counts as registered.
    auto h = ActionManager::makeHandler([](const ActionArgs&) {});
    ActionManager::registerAction("emptied", h);
    ActionManager::unregister("emptied", h);
    calls.clear();
    // DEFAULT is still registered here, so an empty list shows that it was passed over.
    ActionManager::doAction("emptied");
    EXPECT_TRUE(calls.empty());
}

// Registering the same handler twice makes two entries, and unregister takes away one: 2 runs,
// then 1 more makes 3.
TEST_F(ActionStrings, HandlersRunOncePerRegistrationInOrder) {
    int runs = 0;
    auto h = ActionManager::makeHandler([&](const ActionArgs&) { ++runs; });
    ActionManager::registerAction("twice", h);
    ActionManager::registerAction("twice", h);
    ActionManager::doAction("twice");
    EXPECT_EQ(runs, 2);
    ActionManager::unregister("twice", h);
    ActionManager::doAction("twice");
    EXPECT_EQ(runs, 3);
    ActionManager::unregister("never", h);  // a name without a list: nothing happens

    // One "twice" entry is left by now; the log must show it on an indented line under the name,
    // and mention this source file.
    EXPECT_NE(ActionManager::registerLog().find("twice:\n\t"), std::string::npos);
    EXPECT_NE(ActionManager::registerLog().find("ActionManagerTest.cpp:"), std::string::npos);
}

// A nested doAction runs at once; if it were queued, "outer-end" would come before the inner
// calls.
TEST_F(ActionStrings, InnerActionsCompleteBeforeTheOuterHandlerGoesOn) {
    record("inner");
    ActionManager::registerAction("outer", ActionManager::makeHandler([this](const ActionArgs&) {
                                      calls.push_back("outer-start");
                                      ActionManager::doAction("inner;inner");
                                      calls.push_back("outer-end");
                                  }));
    ActionManager::doAction("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-start", "inner()", "inner()", "outer-end"}));
}

}  // namespace
