// The wrapper's action dispatcher and asset library: how action strings are cut and dispatched,
// handler lists changing while they run, and overlay modules loaded one at a time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "OverlayFixture.h"
#include "assets/ActionManager.h"
#include "assets/AssetLibrary.h"
#include "rt/core/Value.h"
#include "rt/display/BitmapData.h"

using brindlecove::assets::ActionArgs;
using brindlecove::assets::ActionManager;
using brindlecove::assets::AssetLibrary;

namespace {

std::string joined(const std::string& name, const ActionArgs& args) {
    std::string out = name + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? "|" : "") + args[i];
    return out + ")";
}

class WrapperAssetsTest : public overlaytest::OverlayFixture {
protected:
    /// Handlers under these names that write what they were called with into `calls_`.
    void record(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::string n = name;
            ActionManager::registerAction(
                n, ActionManager::makeHandler([this, n](const ActionArgs& args) { calls_.push_back(joined(n, args)); }));
        }
    }
    std::vector<std::string> unhandled() const {
        std::vector<std::string> out;
        const std::string prefix = "Unhandled action: ";
        for (const auto& line : log_)
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    std::string text(const std::string& name) const { return rt::Value(AssetLibrary::getInstance(name)).toString(); }

    std::vector<std::string> calls_;
};

TEST_F(WrapperAssetsTest, ActionStringsAreCutAtSemicolonsAndCommasWithNothingTrimmedOrFilledIn) {
    struct Case {
        const char* text;
        std::vector<std::string> calls, unhandled;
    } cases[] = {
        {"a;b", {"a()", "b()"}, {}},
        {"a;;b", {"a()", "b()"}, {""}},
        {"a;", {"a()"}, {""}},
        {"closeOverlay,notifyDynamic", {"closeOverlay(notifyDynamic)"}, {}},
        {"x, y,,z", {"x( y||z)"}, {}},
        {"x,", {"x()"}, {}},  // one empty argument
        {"nope,1;a", {"a()"}, {"nope"}},
        {"{a},1", {}, {"{a}"}},  // the dispatcher substitutes nothing
        {"A", {}, {"A"}},        // names are compared case-sensitively
    };
    record({"a", "b", "closeOverlay", "x"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        calls_.clear();
        log_.clear();
        ActionManager::doAction(c.text);
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(unhandled(), c.unhandled);
    }
}

TEST_F(WrapperAssetsTest, HandlersRunInRegistrationOrderAndUnregisterTakesTheFirstOccurrence) {
    auto first = ActionManager::makeHandler([this](const ActionArgs&) { calls_.push_back("first"); });
    auto second = ActionManager::makeHandler([this](const ActionArgs&) { calls_.push_back("second"); });
    ActionManager::registerAction("n", first);
    ActionManager::registerAction("n", second);
    ActionManager::registerAction("n", first);
    ActionManager::doAction("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"first", "second", "first"}));
    ActionManager::unregister("n", first);
    ActionManager::unregister("missing", first);
    calls_.clear();
    ActionManager::doAction("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"second", "first"}));
    // An emptied list stays: the name runs nothing and is not reported as unhandled.
    ActionManager::unregister("n", first);
    ActionManager::unregister("n", second);
    log_.clear();
    calls_.clear();
    ActionManager::doAction("n");
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(unhandled().empty());
}

TEST_F(WrapperAssetsTest, TheDefaultHandlerGetsTheWholePieceAndItsFlagOutlivesClear) {
    ActionManager::doAction("zzz,1");
    EXPECT_FALSE(logged("Passing to the default handler:"));
    auto fallback = ActionManager::makeHandler([this](const ActionArgs& a) { calls_.push_back(joined("DEFAULT", a)); });
    ActionManager::registerAction("DEFAULT", fallback);
    ActionManager::doAction("zzz,1, 2");
    EXPECT_EQ(calls_, std::vector<std::string>{"DEFAULT(zzz,1, 2)"});
    ActionManager::clear();
    EXPECT_TRUE(ActionManager::defaultSet());
    calls_.clear();
    ActionManager::doAction("zzz");
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(logged("Passing to the default handler:"));
}

TEST_F(WrapperAssetsTest, AHandlerThatChangesItsOwnNamesListWhileItRunsFinishesTheRunAsItBegan) {
    // Under the sanitizers: the running list must not be the one that grows, shrinks or is cleared.
    std::vector<brindlecove::assets::ActionHandler> keep;
    brindlecove::assets::ActionHandler self;
    self = ActionManager::makeHandler([&](const ActionArgs&) {
        calls_.push_back("self");
        for (int i = 0; i < 64; ++i) {
            auto later = ActionManager::makeHandler([this](const ActionArgs&) { calls_.push_back("later"); });
            keep.push_back(later);
            ActionManager::registerAction("n", later);
        }
        ActionManager::unregister("n", self);
    });
    auto tail = ActionManager::makeHandler([this](const ActionArgs&) {
        calls_.push_back("tail");
        ActionManager::clear();
    });
    ActionManager::registerAction("n", self);
    ActionManager::registerAction("n", tail);
    ActionManager::doAction("n;n");
    // The first piece ran the list as it stood; the clear left the second piece unhandled.
    EXPECT_EQ(calls_, (std::vector<std::string>{"self", "tail"}));
    EXPECT_EQ(unhandled(), std::vector<std::string>{"n"});
    self.reset();
}

TEST_F(WrapperAssetsTest, ModulesLoadOneAtATimeInRequestOrderEachCallbackBeforeTheNextStarts) {
    for (const char* name : {"a", "b", "c", "d"})
        writeModule(name, {{std::string(name) + ".xml", std::string("<") + name + "/>", "xml"}});
    std::vector<std::string> seen;
    auto note = [&](const std::string& name) {
        return [&seen, name] {
            // The next load has not started: it still waits in the queue.
            seen.push_back(name + " waiting:" + std::to_string(AssetLibrary::queued()));
        };
    };
    AssetLibrary::loadAssetSWF("a.mod", [&] {
        note("a")();
        AssetLibrary::loadAssetSWF("d.mod", note("d"));  // queued from a callback: behind b and c
    });
    AssetLibrary::loadAssetSWF("b.mod", note("b"));
    AssetLibrary::loadAssetSWF("c.mod", note("c"));
    EXPECT_TRUE(seen.empty()) << "nothing completes inside the request";
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"a waiting:2", "b waiting:2", "c waiting:1", "d waiting:0"}));
    EXPECT_FALSE(AssetLibrary::loading());
    EXPECT_EQ(AssetLibrary::getAssetList(), (std::vector<std::string>{"a.xml", "b.xml", "c.xml", "d.xml"}));
}

TEST_F(WrapperAssetsTest, TheLaterModulesEntryWinsAndTheNameListKeepsBoth) {
    writeModule("one", {{"shared.png", overlaytest::png(4, 4), "bitmap"}, {"one.xml", "<one/>", "xml"}});
    writeModule("two", {{"shared.png", overlaytest::png(6, 3), "bitmap"}});
    AssetLibrary::loadAssetSWF("one.mod", [] {});
    settle();
    ASSERT_TRUE(AssetLibrary::getBitmapData("shared.png"));
    EXPECT_EQ(AssetLibrary::getBitmapData("shared.png")->width(), 4);
    AssetLibrary::loadAssetSWF("two.mod", [] {});
    settle();
    EXPECT_EQ(AssetLibrary::getBitmapData("shared.png")->width(), 6);
    EXPECT_EQ(AssetLibrary::getAssetList(), (std::vector<std::string>{"shared.png", "one.xml", "shared.png"}));
    // Fresh instances each time; a name that is no picture, or no name at all, gives null.
    EXPECT_NE(AssetLibrary::getInstance("one.xml"), AssetLibrary::getInstance("one.xml"));
    EXPECT_EQ(text("one.xml"), "<one/>");
    EXPECT_FALSE(AssetLibrary::getBitmapData("one.xml"));
    EXPECT_FALSE(AssetLibrary::getInstance("never.png"));
    EXPECT_FALSE(AssetLibrary::getBitmapData("never.png"));
}

TEST_F(WrapperAssetsTest, AFailedOrThrowingLoadLeavesTheQueueGoing) {
    writeModule("ok", {{"ok.xml", "<ok/>", "xml"}});
    writeModule("late", {{"late.xml", "<late/>", "xml"}});
    std::vector<std::string> seen;
    AssetLibrary::loadAssetSWF("gone.mod", [&] { seen.push_back("gone ok"); }, [&] { seen.push_back("gone failed"); });
    AssetLibrary::loadAssetSWF("gone.mod", [&] { seen.push_back("gone again ok"); });  // no fail callback
    AssetLibrary::loadAssetSWF("ok.mod", [&] {
        seen.push_back("ok");
        throw std::runtime_error("the overlay broke");
    });
    AssetLibrary::loadAssetSWF("gone.mod", {}, [&] {
        seen.push_back("gone failed, throwing");
        throw std::runtime_error("and so did this one");
    });
    AssetLibrary::loadAssetSWF("late.mod", [&] { seen.push_back("late"); });
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"gone failed", "ok", "gone failed, throwing", "late"}));
    EXPECT_TRUE(logged("the overlay broke"));
    EXPECT_TRUE(logged("and so did this one"));
    EXPECT_EQ(text("late.xml"), "<late/>");
    EXPECT_FALSE(AssetLibrary::loading());
}

TEST_F(WrapperAssetsTest, AModuleWithoutTheRegistryRegistersNothingAndStillSucceeds) {
    writeModule("picture", {{"logo", overlaytest::png(8, 8), "bitmap"}}, false, "rt.DisplayModule");
    bool succeeded = false;
    AssetLibrary::loadAssetSWF("picture.mod", [&] { succeeded = true; });
    settle();
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(AssetLibrary::getAssetList().empty());
    EXPECT_TRUE(logged("picture.mod is not a valid asset module"));
}

TEST_F(WrapperAssetsTest, AStoredCopyTakesThePlaceOfThePackagedModuleButNeverRunsAsCode) {
    writeModule("promo", {{"promo.xml", "<packaged/>", "xml"}});
    writeModule("promo", {{"promo.xml", "<downloaded/>", "xml"}}, true);
    AssetLibrary::loadAssetSWF("promo.mod", [] {});
    settle();
    EXPECT_EQ(text("promo.xml"), "<downloaded/>");
    // A code module lying in storage under an overlay's name is refused; nothing of it registers.
    std::filesystem::copy_file(std::filesystem::path(APP_DIR) / "testmodule.mod", dir_ / "store" / "coded.mod");
    bool failed = false, succeeded = false;
    AssetLibrary::loadAssetSWF("coded.mod", [&] { succeeded = true; }, [&] { failed = true; });
    settle();
    EXPECT_TRUE(failed);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(AssetLibrary::getAssetList().size(), 1u);
}

}  // namespace

namespace {

TEST_F(WrapperAssetsTest, AFontEntryRegistersTheEntryOfItsModuleFileNameAsAFont) {
    // The partner of "Display.fontdef" is "Display.mod"; its bytes here are no font, which the
    // registration reports. An entry without its partner registers nothing and says nothing.
    writeModule("fonts", {{"Display.fontdef", "", "binary"}, {"Display.mod", "not a font", "binary"},
                          {"Lonely.fontdef", "", "binary"}});
    AssetLibrary::loadAssetSWF("fonts.mod", [] {});
    settle();
    EXPECT_EQ(loggedCount("the font Display.mod is no font"), 1);
    EXPECT_FALSE(logged("the font Lonely"));
    EXPECT_EQ(AssetLibrary::getAssetList().size(), 3u);
}

}  // namespace
