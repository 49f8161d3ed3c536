// Shows one menu of the configuration XML at a time: finds it by id, tears down the screen shown
// before and builds the new one below everything else the manager holds.
#pragma once

#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"
#include "rt/xml/Xml.h"

namespace wrenfold::menu {

class MenuScreen;

///   auto manager = MenuScreenManager::create();   // hidden until its first render
///   layer->addChild(manager);
///   manager->renderMenu("root");
class MenuScreenManager : public rt::DisplayObjectContainer {
public:
    /// Takes the configuration's root element and the id prefix (`menuAppend`) now.
    static std::shared_ptr<MenuScreenManager> create();
    /// Uses this root instead of the configuration's (a loaded level flow, tests).
    static std::shared_ptr<MenuScreenManager> create(const rt::XmlNode& menuXml);
    std::string className() const override { return "MenuScreenManager"; }

    /// The manager made last.
    static std::weak_ptr<MenuScreenManager> REFERENCE;

    void renderMenu(const std::string& mName, bool skipTransition = false, bool skipAudio = false);
    /// Leaves the shown screen as it is (its timers go on); the preloader calls it on leaving.
    void cleanUp() {}
    const std::shared_ptr<MenuScreen>& currentMenu() const { return currentMenu_; }

    /// The first `menu` whose id is the prefix and `name`; else the root menu by id, then by label.
    rt::XmlNode findMenu(const std::string& name) const;

    MenuScreenManager() = default;

private:
    rt::XmlNode menuXml_;
    std::string prefix_;
    std::shared_ptr<MenuScreen> currentMenu_;
    bool firstRender_ = true;
    unsigned renders_ = 0;
};

}  // namespace wrenfold::menu
