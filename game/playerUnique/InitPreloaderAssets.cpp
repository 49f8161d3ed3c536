/*
 * Prepares what the loading screen needs and, if configured, starts fetching an external list of
 * images and sounds. The constructor files the pictures at once, but the list arrives later
 * through the loader's callbacks: readAssetList() queues the downloads and giveUpOnList() handles
 * a list that cannot be used. Both report through game variables, of which
 * externalAssetDownloadPercent is the one the download gate waits on.
 */
#include "playerUnique/InitPreloaderAssets.h"

#include "core/AssetLibrary.h"
#include "core/BuiltInPictures.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/display/Bitmap.h"
#include "rt/net/URLLoader.h"
#include "rt/xml/Xml.h"

namespace wrenfold::playerUnique {

using core::Asset;
using core::AssetLibrary;
using core::GameState;

namespace {
constexpr const char* kTag = "InitPreloaderAssets";

// The asset list could not be used: nothing is queued, so the download gate must not wait for it.
void giveUpOnList(const std::string& why) {
    rt::logError(kTag, "external asset list not used: " + why);
    // Set to finished only while the queue is empty, so downloads queued elsewhere still hold the
    // gate.
    if (AssetLibrary::queueLength() == 0) GameState::set("externalAssetDownloadPercent", "1");
}
}  // namespace

InitPreloaderAssets::InitPreloaderAssets() {
    // Held as display pictures, as the preloader's screen shows them directly.
    for (const char* name : {"preloader.jpg", "images/menu/loadingBar.png"}) {
        // emplace() keeps an entry already filed under the same name.
        if (auto picture = core::builtInPicture(name))
            AssetLibrary::data().emplace(name, Asset{.kind = Asset::Kind::DisplayBitmap,
                                                     .display = std::make_shared<rt::Bitmap>(picture)});
    }

    auto element = core::DataXML::getConfig("useExternalAssets");
    if (element.attr("value") != "true") return;
    // The percentage starts at 0 before the request, so the gate is closed while the list itself
    // is still loading.
    GameState::set("externalAssetDownloadPercent", "0");
    GameState::set("gameUsesExternalAssets", true);
    std::string location = element.attr("xmlPath");
    // Held in a member so that this object keeps the loader alive after the constructor returns.
    listLoader_ = rt::URLLoader::create();
    rt::listenLoad(
        *listLoader_, listLoader_.get(), "assetList",
        {.complete = [](rt::URLLoader& list, rt::Event&) { readAssetList(list.data().toString()); },
         .failed = [location](rt::URLLoader&,
                              rt::ErrorEvent& error) { giveUpOnList(location + ": " + error.text); }});
    listLoader_->load(rt::URLRequest(location));
}

void InitPreloaderAssets::readAssetList(const std::string& text) {
    std::string error;
    auto doc = rt::XmlDocument::parse(text, &error);
    if (!doc) return giveUpOnList("broken XML: " + error);
    auto root = doc->root();
    // The variables come first because imageListLocation, read just below, may be among them.
    for (auto var : root.children("gameVar"))
        GameState::setFromConfig(var.attr("varName"), var.attr("varValue"));

    std::string base;
    if (GameState::isSet("imageListLocation")) {
        std::string location = GameState::getText("imageListLocation");
        // Sources are relative to the list's folder: "art/list.xml" gives the base "art/", and a
        // location without a slash gives an empty base.
        auto slash = location.rfind('/');
        if (slash != std::string::npos) base = location.substr(0, slash + 1);
    }
    size_t queued = 0;
    for (auto image : root.children("image")) {
        AssetLibrary::downloadImage(image.attr("name"), base + image.attr("source"));
        ++queued;
    }
    for (auto sound : root.children("sound")) {
        AssetLibrary::downloadSound(sound.attr("name"), base + sound.attr("source"));
        ++queued;
    }
    // With nothing queued no download would move the percentage, so the gate is released here.
    if (queued == 0) giveUpOnList("it names no image and no sound");
}

}  // namespace wrenfold::playerUnique
