// A play element on a stage over a small scene XML of plain pictures, with the actions it fires
// recorded: each test writes its scene and play item and drives the level by calls and the clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "hiddenObject/HiddenObjectDisplayItem.h"
#include "hiddenObject/HiddenObjectFindTheseDisplay.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "hiddenObject/HiddenObjectInterface.h"
#include "hiddenObject/HiddenObjectItem.h"
#include "hiddenObject/SceneTextEffect.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Stage.h"
#include "rt/xml/Xml.h"

namespace gametest {

// A test calls scenes() to build the level data and a fresh play element, sets its variables, then
// calls play() to start the level. play() may be called again on the same scenes to start another
// level; scenes() replaces `game` and `ho`, so object pointers taken earlier belong to the old
// element.
class HiddenObjectFixture : public GameFixture {
protected:
    using GameState = wrenfold::core::GameState;
    using ActionManager = wrenfold::core::ActionManager;
    using Item = wrenfold::hiddenObject::HiddenObjectItem;

    void SetUp() override {
        GameFixture::SetUp();
        // init comes before the values below, so they stand on top of whatever it puts in place.
        GameState::init();
        // Without the build animation the clock runs as soon as play() returns, which most tests
        // count on.
        GameState::set("disableSceneBuildAnimation", "true");
        GameState::set("hintsLeft", 3);
        GameState::set("score", 0);
        GameState::set("currentMenuName", "interface_story");
        // These actions lead out of the play element, so they get recorders instead of real
        // handlers. A "setScene" is written down and nothing more: a test that wants the next
        // level calls play() itself.
        for (const char* name : {"playSound", "showMenu", "setScene", "externalAPICall", "resumeMusic"})
            ActionManager::registerAction(
                name, ActionManager::makeHandler(
                          [this, n = std::string(name)](const wrenfold::core::ActionArgs& a) {
                              // One line per action, the name and its arguments joined by commas,
                              // for example "setScene,1".
                              std::string line = n;
                              for (const auto& arg : a) line += "," + arg;
                              fired.push_back(line);
                          },
                          0, {}, true));
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
    }
    void TearDown() override {
        // The play element and its interface go before the stage, and the stage before the runtime
        // that the base class takes down.
        game.reset();
        ho.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        GameFixture::TearDown();
    }

public:
    /// One scene entry: a 40 by 40 picture (none for a source under "missing/") named after the object.
    static std::string entry(const std::string& name, double x, double y, const std::string& type = "normal",
                             const std::string& extra = "") {
        // The picture's source is built from the name, so entries with the same name share one
        // picture. `extra` is pasted in as raw attributes.
        return "<item name=\"" + name + "\" source=\"p/" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y) + "\" type=\"" + type + "\" " + extra + "/>";
    }
    /// `n` normal objects in a row of 50-pixel steps, named N0, N1, ...
    static std::string normals(int n, const std::string& extra = "", int from = 0) {
        // After ten objects a new line begins 60 lower: N12 stands at x 100, y 60. `from` shifts
        // names and places together, so two calls with ranges that do not overlap can share a
        // scene.
        std::string out;
        for (int i = from; i < from + n; ++i)
            out += entry("N" + std::to_string(i), 50.0 * (i % 10), 60.0 * (i / 10), "normal", extra);
        return out;
    }

protected:
    /// Scenes named "0", "1", ... with a level each; pictures registered for every entry.
    void scenes(const std::vector<std::string>& bodies, const std::string& levelExtra = "") {
        std::string xml = "<scenes>";
        for (size_t i = 0; i < bodies.size(); ++i)
            xml += "<scene name=\"" + std::to_string(i) + "\">" + bodies[i] + "</scene>";
        xml += "<levelOrder>";
        // Level i plays scene i. The extra attributes go on the first level's entry alone, which
        // lets a test see whether they spill into the second.
        for (size_t i = 0; i < bodies.size(); ++i)
            xml += "<level id=\"" + std::to_string(i) + "\" name=\"" + std::to_string(i) + "\" " +
                   (i == 0 ? levelExtra : "") + "/>";
        xml += "</levelOrder></scenes>";
        auto doc = rt::XmlDocument::parse(xml);
        ASSERT_TRUE(doc) << xml;
        // The new data must be in place before the play element is created from it below.
        wrenfold::core::GameData::replaceXML(doc);
        // Registers an opaque 40 by 40 picture once per source, so calling scenes() again is
        // harmless. The rfind with position 0 is a "starts with" test that leaves sources under
        // "missing/" without a picture.
        for (const auto& item : doc->root().descendants("item"))
            if (!wrenfold::core::AssetLibrary::has(item.attr("source")) &&
                item.attr("source").rfind("missing/", 0) != 0)
                wrenfold::core::AssetLibrary::registerBitmap(
                    item.attr("source"), std::make_shared<rt::BitmapData>(40, 40, true, 0xFF336699));
        game = wrenfold::hiddenObject::HiddenObjectGame::create();
        ho = game->hoInterface;
        stage->addChild(ho);
        stage->addChild(ho->itemFindDisplay);
    }
    /// Starts the level `currentLevel` from a play item with these attributes.
    void play(const std::string& attrs = "", const std::string& listAttrs = "layoutStyle=\"grid\"") {
        // Both documents are members, so the nodes handed over below outlive this call.
        itemDoc = rt::XmlDocument::parse("<item type=\"gameElement\" id=\"hiddenObject\" " + attrs + "/>");
        listDoc = rt::XmlDocument::parse(
            "<item type=\"gameElement\" id=\"itemList\" width=\"420\" height=\"184\" " + listAttrs + "/>");
        ASSERT_TRUE(itemDoc && listDoc);
        // Empties the record, so a test sees what this level fired and nothing from the one
        // before.
        fired.clear();
        ho->receiveData(itemDoc->root());
        ho->itemFindDisplay->receiveData(listDoc->root());
    }
    // Returns a new vector, so a caller can tap its way through it while the finds change which
    // objects are active.
    std::vector<std::shared_ptr<Item>> active() const {
        std::vector<std::shared_ptr<Item>> out;
        for (auto& item : ho->currentItems)
            if (item->active) out.push_back(item);
        return out;
    }
    std::shared_ptr<Item> named(const std::string& name) const {
        for (auto& item : ho->currentItems)
            if (item->myData.attr("name") == name) return item;
        // Null when no placed object has the name; with several of that name the first in stacking
        // order is returned.
        return nullptr;
    }
    static rt::Point centre(const std::shared_ptr<Item>& item) {
        auto b = item->box();
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tapOn(const std::shared_ptr<Item>& item) { ho->tap(centre(item), centre(item)); }
    /// Taps every findable object once.
    void findAllActive() {
        // Works on the list as it was at the start: objects made findable by the last tap, as in a
        // new bonus round, are not tapped.
        for (auto& item : active()) tapOn(item);
    }
    bool firedLine(const std::string& line) const {
        return std::find(fired.begin(), fired.end(), line) != fired.end();
    }
    double num(const std::string& name) const { return GameState::getNumber(name); }
    // A name that was never set reads as the text "null".
    std::string var(const std::string& name) const { return GameState::getText(name); }

    std::shared_ptr<rt::Stage> stage;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectGame> game;
    std::shared_ptr<wrenfold::hiddenObject::HiddenObjectInterface> ho;
    std::shared_ptr<rt::XmlDocument> itemDoc, listDoc;
    std::vector<std::string> fired;
};

}  // namespace gametest
