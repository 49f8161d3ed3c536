// A stage, a configuration of the test's own menus and a manager drawing them; pointer input goes
// through the stage's input dispatcher as the window's would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/AssetLibrary.h"
#include "menu/MenuItem.h"
#include "menu/MenuItemBase.h"
#include "menu/MenuScreen.h"
#include "menu/MenuScreenManager.h"
#include "rt/input/InputDispatcher.h"
#include "rt/display/Stage.h"

namespace gametest {

class MenuFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        input = std::make_unique<rt::InputDispatcher>(stage);
        wrenfold::core::GameState::init();  // "setVar", "toggleVar", "restoreMode"
        wrenfold::core::GameState::set("skipTranslations", "true");
        record("record");
    }
    void TearDown() override {
        manager.reset();
        input.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        GameFixture::TearDown();
    }
    /// Configuration of these menus; a manager on the stage.
    void menus(const std::string& menuXml) {
        wrenfold::core::DataXML::setText("<brcGame><config/>" + menuXml + "</brcGame>");
        manager = wrenfold::menu::MenuScreenManager::create();
        stage->addChild(manager);
    }
    /// The action `name` appends its fields, joined by ",", to `log`.
    void record(const std::string& name) {
        wrenfold::core::ActionManager::registerAction(name,
                                                      wrenfold::core::ActionManager::makeHandler(
                                                          [this, name](const wrenfold::core::ActionArgs& a) {
                                                              std::string line = name;
                                                              for (const auto& f : a) line += "," + f;
                                                              log.push_back(line);
                                                          },
                                                          0, {}, true));
    }
    /// The item of the shown screen whose holder has this name.
    template <class T = wrenfold::menu::MenuItemBase>
    std::shared_ptr<T> item(const std::string& name) const {
        for (const auto& holder : manager->currentMenu()->menuList())
            if (holder->name() == name) return std::dynamic_pointer_cast<T>(holder->myItem());
        return nullptr;
    }
    /// The screens among the manager's children (the transition layer is one of them too).
    int screensShown() const {
        int screens = 0;
        for (const auto& child : manager->children())
            screens += std::dynamic_pointer_cast<wrenfold::menu::MenuScreen>(child) != nullptr;
        return screens;
    }
    void frame() { runtime_->advance(1000.0 / 30); }
    void click(double x, double y) {
        input->pointerMove({x, y});
        input->pointerDown({x, y});
        input->pointerUp({x, y});
    }

    std::shared_ptr<rt::Stage> stage;
    std::unique_ptr<rt::InputDispatcher> input;
    std::shared_ptr<wrenfold::menu::MenuScreenManager> manager;
    std::vector<std::string> log;
};

}  // namespace gametest
