// Shows one menu of the configuration XML at a time: finds it by id, tears down the screen shown
// before and builds the new one below everything else the manager holds. A menu that names a
// transition is entered through it: the new screen stays hidden under the transition layer until
// the animation from the old screen's picture to the new one's has run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/ImageExport.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/text/TextFormat.h"
#include "rt/xml/Xml.h"

namespace wrenfold::transitions {
class TransitionManager;
}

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

    /// `skipTransition` changes the screen at once even when the menu names a transition.
    void renderMenu(const std::string& mName, bool skipTransition = false, bool skipAudio = false);
    /// Lays out and draws, a few a frame, the texts of menu `mName`'s items in their fonts and sizes,
    /// so that the fonts are found and their glyphs made before the screen is built: the first use
    /// of a font is most of the cost of building a screen. Nothing is kept here (the font libraries
    /// keep what they found), so what the screen shows is the same whether or not this ran.
    void prepareTexts(const std::string& mName);
    /// A text of a menu's item in the format the item gives it (a state's text in its item's format).
    struct TextAhead {
        rt::TextFormat format;
        std::string text;
        double width = 0, height = 0;
        bool embedFonts = true;
    };
    /// The texts `prepareTexts` lays out for menu `mName`, its items in document order.
    std::vector<TextAhead> textsAhead(const std::string& mName) const;
    /// Whether `prepareTexts` was asked for this menu (each menu's texts are laid out once).
    bool textsPrepared(const std::string& mName) const;
    /// Texts still waiting to be laid out ahead.
    size_t textsToPrepare() const { return textsToPrepare_.size(); }

    /// For an authoring tool (the game never calls it): shows every menu in turn, without transition
    /// or audio, and gathers the export records of all their items, menu by menu; the menu shown
    /// before is shown again.
    std::vector<ImageExport> exportPNGs();
    /// Leaves the shown screen as it is (its timers go on); the preloader calls it on leaving.
    void cleanUp() {}
    const std::shared_ptr<MenuScreen>& currentMenu() const { return currentMenu_; }

    /// The first `menu` whose id is the prefix and `name`; else the root menu by id, then by label.
    rt::XmlNode findMenu(const std::string& name) const;
    /// Above the screens; null when `disableMenuTransitions` was "true" at the making.
    const std::shared_ptr<transitions::TransitionManager>& transitionLayer() const {
        return transitionLayer_;
    }

    MenuScreenManager() = default;

private:
    /// The shown screen's picture when the menu about to be shown asks for a transition.
    std::shared_ptr<rt::BitmapData> pictureForTransition(bool skipTransition);
    void enterThroughTransition(const std::shared_ptr<MenuScreen>& screen,
                                std::shared_ptr<rt::BitmapData> before);

    void prepareSomeTexts();

    rt::XmlNode menuXml_;
    std::vector<TextAhead> textsToPrepare_;  // the next one last
    std::vector<std::string> menusPrepared_;  // each menu's texts once: the fonts stay found
    bool preparing_ = false;
    std::shared_ptr<transitions::TransitionManager> transitionLayer_;
    std::string prefix_;
    std::shared_ptr<MenuScreen> currentMenu_;
    bool firstRender_ = true;
    unsigned renders_ = 0;
};

}  // namespace wrenfold::menu
