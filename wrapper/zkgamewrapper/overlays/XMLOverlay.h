// One promotion overlay: its module loaded through the wrapper's asset library, its XML's
// `config` deciding where and when it shows over the game.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/display/Sprite.h"
#include "rt/xml/Xml.h"

namespace rt {
class Stage;
class XmlDocument;
}  // namespace rt

namespace brindlecove::zkgamewrapper::menu {
class MenuScreenManager;
}

namespace brindlecove::zkgamewrapper::overlays {

/// The overlay display holds the background layer and, once loaded, the menu layer. States:
/// loading, failed (for good), hidden, shown.
///   auto overlay = XMLOverlay::create("notifyDynamic");   // queues "notifyDynamic.mod"
///   overlay->setAlign("center", "bottom");
///   overlay->checkOverlay("main_menu");                    // shows when visibleOn lists it
class XMLOverlay : public std::enable_shared_from_this<XMLOverlay> {
public:
    static std::shared_ptr<XMLOverlay> create(const std::string& overlayName);
    explicit XMLOverlay(std::string overlayName);
    ~XMLOverlay();

    void setAlign(const std::string& horizontal, const std::string& vertical);
    void checkOverlay(const std::string& location);
    void setMenuLocationAndDisplay();
    void showMenu(const std::string& menuId);
    void close();
    void assetsReady();
    void loadFailed();

    const std::string& overlayName() const { return overlayName_; }
    std::shared_ptr<rt::Sprite> display() const { return display_; }
    std::shared_ptr<menu::MenuScreenManager> menuManager() const { return menuManager_; }
    bool loaded() const { return loaded_; }
    bool failed() const { return failed_; }
    bool pending() const { return pending_; }
    bool shown() const { return display_->parent() != nullptr; }
    const std::string& lastLocation() const { return lastLocation_; }
    /// Where the menu layer sits in the design area (computed once at load).
    double menuX() const { return menuX_; }
    double menuY() const { return menuY_; }

    /// 1024 by 600 in landscape, 600 by 1024 otherwise.
    static std::pair<double, double> designArea();
    /// The menu layer's place for a box of this size and the two alignments (the ovr fields, or
    /// "useDefault" for the config's alignX/alignY).
    static std::pair<double, double> placeBox(double designWidth, double designHeight, double boxWidth,
                                              double boxHeight, const std::string& horizontal,
                                              const std::string& vertical, const std::string& alignX,
                                              const std::string& alignY);

private:
    /// For the rest of the run: locations are remembered and never acted on.
    void markFailed();
    void drawBackground(double width, double height);
    int layerPosition(const rt::Stage& stage) const;

    std::string overlayName_;
    std::shared_ptr<rt::Sprite> display_ = std::make_shared<rt::Sprite>();
    std::shared_ptr<rt::Sprite> background_ = std::make_shared<rt::Sprite>();
    std::shared_ptr<menu::MenuScreenManager> menuManager_;
    std::shared_ptr<rt::XmlDocument> document_;
    rt::XmlNode promotion_, config_;
    bool loaded_ = false, failed_ = false, pending_ = false;
    std::string lastLocation_;
    std::string horizontal_ = "useDefault", vertical_ = "useDefault";
    double menuX_ = 0, menuY_ = 0;
};

}  // namespace brindlecove::zkgamewrapper::overlays
