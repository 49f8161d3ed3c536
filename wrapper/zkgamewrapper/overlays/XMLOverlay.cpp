/*
 * Loads an overlay's module, reads its XML and shows its menu over the game at the locations the
 * config lists. create starts the load; assetsReady parses the document, builds the menu manager
 * and works out the menu's place. checkOverlay then either renders a menu and puts display_ on the
 * stage, or takes it off. A location that arrives during loading is remembered and checked at the
 * end of assetsReady; after a failure, checkOverlay only records locations.
 */
#include "zkgamewrapper/overlays/XMLOverlay.h"

#include <algorithm>

#include "ZKGameWrapper.h"
#include "assets/AssetLibrary.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/Bound.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/module/ModuleFormat.h"
#include "rt/xml/Xml.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/GameConfig.h"
#include "zkgamewrapper/SplitText.h"
#include "zkgamewrapper/WrapperState.h"
#include "zkgamewrapper/menu/MenuNumbers.h"
#include "zkgamewrapper/menu/MenuScreenManager.h"

namespace brindlecove::zkgamewrapper::overlays {
namespace {

void textDebug(const std::string& line) { DebugLog::textDebug(line); }

// The wrapper's stage comes first; the runtime's serves when there is no wrapper or it is not on a
// stage. The result may be null.
std::shared_ptr<rt::Stage> theStage() {
    if (auto wrapper = ZKGameWrapper::instance()) {
        if (auto stage = wrapper->stage()) return stage;
    }
    auto* runtime = rt::Runtime::currentOrNull();
    return runtime ? runtime->stage() : nullptr;
}

}  // namespace

std::shared_ptr<XMLOverlay> XMLOverlay::create(const std::string& overlayName) {
    auto overlay = std::make_shared<XMLOverlay>(overlayName);
    const std::string file = overlayName + std::string(rt::kModuleExtension);
    textDebug("Loading:" + file);
    // The callbacks are bound through a shared_ptr to the overlay, which its constructor could not
    // supply, so the load starts here.
    assets::AssetLibrary::loadAssetSWF(file, rt::bound(overlay, &XMLOverlay::assetsReady),
                                       rt::bound(overlay, &XMLOverlay::loadFailed));
    return overlay;
}

XMLOverlay::XMLOverlay(std::string overlayName) : overlayName_(std::move(overlayName)) {
    display_->addChild(background_);
}

XMLOverlay::~XMLOverlay() {
    // Without this the display would stay a child of the stage after its overlay is gone.
    if (auto parent = display_->parent()) parent->removeChild(display_);
}

std::pair<double, double> XMLOverlay::designArea() {
    if (WrapperState::ORIENTATION == "landscape") return {1024, 600};
    return {600, 1024};
}

void XMLOverlay::setAlign(const std::string& horizontal, const std::string& vertical) {
    textDebug("Setting alignment: horizontal " + horizontal + ", vertical " + vertical);
    horizontal_ = horizontal;
    vertical_ = vertical;
}

std::pair<double, double> XMLOverlay::placeBox(double designWidth, double designHeight, double boxWidth,
                                               double boxHeight, const std::string& horizontal,
                                               const std::string& vertical, const std::string& alignX,
                                               const std::string& alignY) {
    // Each axis falls back to the config on its own. A 400 by 300 box in a 600 by 1024 area with
    // "center" and "bottom" lands at x = 100, y = 724. Any other word, such as "left" or "top",
    // leaves that axis at 0.
    const std::string& v = vertical == "useDefault" ? alignY : vertical;
    const std::string& h = horizontal == "useDefault" ? alignX : horizontal;
    double x = 0, y = 0;
    if (v == "center") y = (designHeight - boxHeight) / 2;
    if (v == "bottom") y = designHeight - boxHeight;
    if (h == "center") x = (designWidth - boxWidth) / 2;
    if (h == "right") x = designWidth - boxWidth;
    return {x, y};
}

void XMLOverlay::assetsReady() {
    textDebug("OVERLAY - Assets Loaded:" + overlayName_);
    const std::string entry = overlayName_ + ".xml";
    auto asset = assets::AssetLibrary::getInstance(entry);
    if (!asset) {
        textDebug(overlayName_ + ": its module holds no " + entry + "; the overlay stays hidden");
        markFailed();
        return;
    }
    std::string error;
    document_ = rt::XmlDocument::parse(rt::Value(asset).toString(), &error);
    if (!document_) {
        textDebug(entry + " of overlay " + overlayName_ + " is not valid XML (" + error +
                  "); the overlay stays hidden");
        markFailed();
        return;
    }
    promotion_ = document_->root();
    config_ = promotion_.child("config");
    if (!config_) {
        textDebug(entry + " of overlay " + overlayName_ + " has no config; the overlay stays hidden");
        markFailed();
        return;
    }
    menuManager_ = menu::MenuScreenManager::create(promotion_, overlayName_);
    display_->addChild(menuManager_);
    loaded_ = true;

    const auto [width, height] = designArea();
    drawBackground(width, height);
    // A missing width or height counts as 0, so a centred box without a width gets its left edge
    // at 512 in landscape.
    std::tie(menuX_, menuY_) =
        placeBox(width, height, menu::attrNumber(config_, "width", 0), menu::attrNumber(config_, "height", 0),
                 horizontal_, vertical_, config_.attr("alignX"), config_.attr("alignY"));
    menuManager_->setX(menuX_);
    menuManager_->setY(menuY_);
    // Comes last: checkOverlay needs loaded_ to be true, or it would only set pending_ again, and
    // it may show the menu at once, so the place must already be set.
    if (pending_) {
        pending_ = false;
        checkOverlay(lastLocation_);
    }
}

void XMLOverlay::drawBackground(double width, double height) {
    auto background = config_.child("background");
    const std::string type = background.attr("type");
    // A missing background or another type leaves the layer empty; a black or white one without an
    // alpha is drawn fully transparent.
    if (type != "black" && type != "white") return;
    // Drawn even when fully transparent: the layer takes every tap on the design area.
    background_->graphics().beginFill(type == "black" ? 0x000000 : 0xFFFFFF,
                                      menu::attrNumber(background, "alpha", 0));
    background_->graphics().drawRect(0, 0, width, height);
    background_->graphics().endFill();
}

void XMLOverlay::markFailed() {
    failed_ = true;
    pending_ = false;
}

void XMLOverlay::loadFailed() {
    markFailed();
    textDebug(overlayName_ + ": its asset module failed to load");
}

void XMLOverlay::checkOverlay(const std::string& location) {
    lastLocation_ = location;
    textDebug("game location:" + location);
    if (!loaded_) {
        // Only the last location before loading ends counts; a failed overlay never acts.
        if (!failed_) pending_ = true;
        return;
    }
    const auto visibleOn = splitEvery(config_.attr("visibleOn"), ',');
    textDebug("visible list:" + std::to_string(visibleOn.size()));
    bool match = false;
    for (const auto& entry : visibleOn) {
        textDebug("comparing against:" + entry);
        if (entry == location) match = true;
    }
    textDebug(overlayName_ + " Check Overlay " + (match ? "true" : "false"));
    if (match) {
        // Every matching check renders the starting menu afresh, even if the overlay is already
        // up, so a menu reached through its buttons gives way to it.
        setMenuLocationAndDisplay();
    } else if (config_.attr("autoHide") != "false") {
        // Only the exact text "false" keeps the overlay up; without the attribute it hides.
        close();
    }
}

void XMLOverlay::setMenuLocationAndDisplay() {
    std::string menuId = config_.hasAttr("defaultMenu") ? config_.attr("defaultMenu") : "root";
    auto initial = config_.child("initialMenu");
    if (initial && initial.attr("type") == "determinedByVariable") {
        const std::string key = GameConfig::replaceText(initial.attr("varName"));
        bool on = false;
        if (auto store = kmr::net::DeviceSharedObject::instance()) {
            rt::Value value = store->data()->get(key);
            // A boolean true or another text such as "1" counts as off and picks ifFalse, as does
            // a missing store.
            on = value.isString() && value.asString() == "true";
        }
        menuId = on ? initial.attr("ifTrue") : initial.attr("ifFalse");
    }
    textDebug(overlayName_ + " Showing Menu " + menuId);
    // The menu's enter actions run inside this call, before display_ goes onto the stage, and they
    // have run even if no stage is found.
    showMenu(menuId);

    auto stage = theStage();
    if (!stage) {
        textDebug(overlayName_ + ": no stage to show the overlay on");
        return;
    }
    // Taken off first so that layerPosition counts only the stage's other children: with three of
    // them and a wanted position of 9, the index is 3, on top.
    if (display_->parent()) display_->parent()->removeChild(display_);
    stage->addChildAt(display_, layerPosition(*stage));
    if (ALSettings::is("stg", "noScaleForced")) {
        const auto [width, height] = designArea();
        // The axes scale independently: a 2048 by 900 stage in landscape gives 2 and 1.5.
        const double sx = stage->stageWidth() / width, sy = stage->stageHeight() / height;
        display_->setScaleX(sx);
        display_->setScaleY(sy);
        textDebug("Scaling Overlay. x:" + rt::Value(sx).toString() + "  y:" + rt::Value(sy).toString());
    } else {
        display_->setScaleX(1);
        display_->setScaleY(1);
    }
}

int XMLOverlay::layerPosition(const rt::Stage& stage) const {
    double wanted = menu::attrNumber(config_, "layerPosition", 1);
    // Below the bottom there is nothing to lie under: a negative position is the bottom.
    if (wanted < 0) {
        textDebug(overlayName_ + ": layerPosition " + config_.attr("layerPosition") + " is below 0; using 0");
        wanted = 0;
    }
    // The minimum is taken as a double, so a huge position cannot overflow the int; a fraction is
    // dropped, 1.7 giving 1.
    return static_cast<int>(std::min<double>(wanted, stage.numChildren()));
}

void XMLOverlay::showMenu(const std::string& menuId) {
    // Before loading has finished there is no manager, and the request is dropped.
    if (menuManager_) menuManager_->renderMenu(menuId);
}

void XMLOverlay::close() {
    // Only detaches the display: the current menu is kept, and disposed when the next one is
    // rendered.
    if (auto parent = display_->parent()) parent->removeChild(display_);
}

}  // namespace brindlecove::zkgamewrapper::overlays
