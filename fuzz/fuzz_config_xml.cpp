// The configuration XML: its game variables into the game state, then every menu it describes drawn
// by the menu manager, as the game does at start-up and on each screen.
#include <string>

#include "FuzzSupport.h"
#include "core/ActionManager.h"
#include "core/AssetLibrary.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "menu/MenuScreenManager.h"
#include "rt/display/Stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& runtime = fuzzsupport::runtime();
    static auto stage = [&] {
        auto made = rt::Stage::create(600, 1024);
        runtime.setStage(made);
        return made;
    }();
    using namespace wrenfold::core;
    DataXML::setText(fuzzsupport::text(data, size));
    GameState::reset();
    GameState::init();
    for (const auto& var : DataXML::presetGameVars().children("gameVar"))
        GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));
    auto manager = wrenfold::menu::MenuScreenManager::create();
    stage->addChild(manager);
    int shown = 0;
    for (const auto& menu : DataXML::root().children("menu")) {
        if (++shown > 8) break;
        manager->renderMenu(menu.attr("name"), true, true);
        runtime.advance(100);
    }
    stage->removeChild(manager);
    manager.reset();
    runtime.advance(100);
    ActionManager::reset();
    AssetLibrary::reset();
    DataXML::reset();
    return 0;
}
