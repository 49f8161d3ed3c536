#include "zkgamewrapper/DailyLevelUpdater.h"

#include <fstream>

#include "apis/PublisherServices.h"
#include "rt/core/Bound.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/core/Value.h"
#include "rt/display/DisplayObjectContainer.h"
#include "rt/module/ModuleFormat.h"
#include "rt/net/URLLoader.h"
#include "rt/storage/FileStore.h"
#include "rt/storage/FolderLock.h"
#include "rt/xml/Xml.h"
#include "ui/DailyLevelUpdaterUI.h"

namespace brindlecove::zkgamewrapper {

namespace {

void developerOutput(const std::string& line) {
    rt::logInfo("DailyUpdater", std::string(DailyLevelUpdater::TAG) + " " + line);
}

bool isCodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    uint8_t head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return rt::moduleKindOf(head, static_cast<size_t>(in.gcount())) == rt::ModuleKind::Code;
}

// The application's own saved data in the storage folder: its local stores (saved games, the
// player's name, the device store), each "<store>.json" directly in the folder, and the folder's lock.
bool isSavedData(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos) return false;
    return name == rt::FolderLock::kFileName || (name.size() > 5 && name.ends_with(".json"));
}

int sizeOf(const std::string& text) {
    double number = rt::Value(text).toNumber();
    if (!std::isfinite(number) || number < 0 || number > 2147483647.0) return 0;
    return static_cast<int>(number);
}

}  // namespace

std::shared_ptr<DailyLevelUpdater> DailyLevelUpdater::create(std::shared_ptr<rt::DisplayObjectContainer> displayRoot,
                                                             std::string gameName, std::function<void()> onComplete) {
    auto updater = std::make_shared<DailyLevelUpdater>(std::move(displayRoot), std::move(gameName), std::move(onComplete));
    updater->begin();
    return updater;
}

DailyLevelUpdater::DailyLevelUpdater(std::shared_ptr<rt::DisplayObjectContainer> displayRoot, std::string gameName,
                                     std::function<void()> onComplete)
    : onComplete_(std::move(onComplete)), displayRoot_(displayRoot), gameName_(std::move(gameName)) {
    baseAddress_ = apis::PublisherServices::address(apis::PublisherService::GameData,
                                                    "/daily_level/" + gameName_ + "/")
                       .value_or("");
}

DailyLevelUpdater::~DailyLevelUpdater() {
    if (!ended_) cleanUp();
}

std::string DailyLevelUpdater::refusal(const std::string& name) {
    if (name.empty()) return "a file without a name";
    if (rt::FileStore::resolve(name).empty() || rt::FileStore::resolve(name + ".md5").empty())
        return "\"" + name + "\" would leave the storage folder";
    // A day's list brings content; what the player has saved is never replaced by it.
    if (isSavedData(name)) return "\"" + name + "\" is the application's own saved data";
    // Only data comes this way; the application's code modules are never replaced.
    if (auto packaged = rt::FileStore::resolveApp(name); !packaged.empty() && isCodeFile(packaged))
        return "\"" + name + "\" names a code module";
    return {};
}

void DailyLevelUpdater::begin() {
    panel_ = std::make_shared<ui::DailyLevelUpdaterUI>();
    panel_->build();
    rt::listen(*panel_, ui::DailyLevelUpdaterUI::EVENT_SKIP, this, &DailyLevelUpdater::onSkip);
    if (auto root = displayRoot_.lock()) root->addChild(panel_);
    if (baseAddress_.empty()) {
        end("XML Load error: no game-data service is configured");
        return;
    }
    listRequest_ = rt::URLLoader::create(rt::URLLoaderDataFormat::Text);
    rt::listenLoad(*listRequest_, this, &DailyLevelUpdater::onListLoaded, &DailyLevelUpdater::onListFailed);
    try {
        listRequest_->load(rt::URLRequest(baseAddress_));
    } catch (const std::exception& e) {
        end(std::string("XML Load error: ") + e.what());
    }
}

void DailyLevelUpdater::onListFailed(rt::ErrorEvent& error) { end("XML Load error: " + error.text); }

void DailyLevelUpdater::onListLoaded() {
    if (ended_ || !listRequest_) return;
    std::string text = listRequest_->data().toString();
    try {
        readList(text);
    } catch (const std::exception& e) {
        end(std::string("XML Load error: ") + e.what());
    }
}

void DailyLevelUpdater::readList(const std::string& text) {
    std::string error;
    auto doc = rt::XmlDocument::parse(text, &error);
    if (!doc || !doc->root()) {
        end("XML Load error: the list is not XML (" + error + ")");
        return;
    }
    for (const auto& element : doc->root().children("file")) {
        std::string name = element.attr("name");
        if (auto why = refusal(name); !why.empty()) {
            developerOutput("refused: " + why);
            continue;
        }
        std::string marker;
        if (rt::FileStore::exists(name + ".md5") && !rt::FileStore::read(name + ".md5", marker))
            throw std::runtime_error("cannot read the marker of " + name);
        // An element without a version never matches: it is fetched at every start.
        if (element.hasAttr("md5") && marker == element.attr("md5")) continue;
        auto loader = std::make_shared<DailyLevelFileLoader>(name, element.attr("md5"), sizeOf(element.attr("size")));
        loaders_.push_back(loader);
        loader->startDownload(baseAddress_ + name, name);
    }
    if (loaders_.empty()) {
        end("No updates");
        return;
    }
    developerOutput("Need to update " + std::to_string(loaders_.size()) + " files");
    updatePanel();
    if (!ended_) frameHook_ = rt::Runtime::current().addFrameHook(rt::bound(this, &DailyLevelUpdater::updatePanel));
}

void DailyLevelUpdater::updatePanel() {
    if (ended_ || loaders_.empty()) return;
    double sum = 0;
    bool anyDownloading = false;
    for (const auto& loader : loaders_) {
        sum += loader->progress();
        anyDownloading = anyDownloading || loader->downloading();
    }
    if (panel_) panel_->setProgress(sum / static_cast<double>(loaders_.size()));
    if (!anyDownloading) end("Load complete");
}

void DailyLevelUpdater::onSkip() { end("skipped"); }

void DailyLevelUpdater::end(const std::string& line) {
    if (ended_) return;
    developerOutput(line);
    // The callback may let go of this updater.
    auto self = shared_from_this();
    cleanUp();
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        developerOutput(std::string("the completion callback failed: ") + e.what());
    } catch (...) {
        developerOutput("the completion callback failed");
    }
}

void DailyLevelUpdater::cleanUp() {
    ended_ = true;
    if (listRequest_) {
        rt::unlistenLoad(*listRequest_, this, &DailyLevelUpdater::onListLoaded, &DailyLevelUpdater::onListFailed);
        auto request = listRequest_;
        listRequest_.reset();
        request->close();
    }
    for (const auto& loader : loaders_) loader->cancel();
    loaders_.clear();
    if (panel_) {
        rt::unlisten(*panel_, ui::DailyLevelUpdaterUI::EVENT_SKIP, this, &DailyLevelUpdater::onSkip);
        panel_->destroy();
        panel_.reset();
    }
    if (frameHook_) {
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->removeFrameHook(frameHook_);
        frameHook_ = 0;
    }
    displayRoot_.reset();
}

}  // namespace brindlecove::zkgamewrapper
