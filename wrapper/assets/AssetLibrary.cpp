#include "assets/AssetLibrary.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "rt/core/ClassState.h"
#include "rt/core/ErrorEvent.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/module/EmbeddedAsset.h"
#include "rt/module/Loader.h"
#include "rt/module/ModuleFormat.h"
#include "rt/text/Fonts.h"
#include "zkgamewrapper/FileStorage.h"

namespace brindlecove::assets {
namespace {

constexpr const char* kTag = "AssetLibrary";
constexpr std::string_view kFontSuffix = "fontdef";

}  // namespace

/// One module load in flight: listens on its loader while it lives; a load that the library has
/// dropped (a reset) is never heard from again.
class AssetLibrary::Load : public std::enable_shared_from_this<Load> {
public:
    explicit Load(std::string path) : path_(std::move(path)) {}
    void begin(const std::string& resolved) {
        rt::listenLoad(*loader_->info(), this, &Load::complete, &Load::failed);
        // No domain given: the module's classes live in a space of their own, reached only
        // through the registry.
        loader_->load(resolved);
    }
    const std::string& path() const { return path_; }
    std::shared_ptr<rt::Loader> loader() const { return loader_; }

private:
    void complete() {
        if (state().current.get() != this) return;
        finished(loader_->content(), false, {});
    }
    void failed(rt::ErrorEvent& e) {
        if (state().current.get() != this) return;
        finished(nullptr, true, e.text);
    }
    std::string path_;
    std::shared_ptr<rt::Loader> loader_ = std::make_shared<rt::Loader>();
};

AssetLibrary::State& AssetLibrary::state() {
    static rt::ClassState<State> s;
    return *s;
}

bool AssetLibrary::loading() { return state().loading; }
size_t AssetLibrary::queued() { return state().queue.size(); }
const std::vector<std::string>& AssetLibrary::getAssetList() { return state().names; }

void AssetLibrary::loadAssetSWF(const std::string& path, Callback onSuccess, Callback onFail) {
    auto& s = state();
    s.queue.push_back(AssetQue{path, std::move(onSuccess), std::move(onFail)});
    if (!s.loading) {
        s.loading = true;
        startNext();
    }
}

void AssetLibrary::startNext() {
    auto& s = state();
    if (s.queue.empty()) {
        s.loading = false;
        return;
    }
    AssetQue record = std::move(s.queue.front());
    s.queue.pop_front();
    start(std::move(record));
}

void AssetLibrary::start(AssetQue record) {
    auto& s = state();
    s.currentSuccess = std::move(record.successFunction);
    s.currentFail = std::move(record.failFunction);
    std::string resolved = zkgamewrapper::FileStorage::getFilePath(record.filePath);
    if (resolved.empty()) resolved = record.filePath;
    s.current = std::make_shared<Load>(record.filePath);
    s.current->begin(resolved);
}

void AssetLibrary::finished(const std::shared_ptr<rt::DisplayObject>& content, bool failed, const std::string& why) {
    auto& s = state();
    const std::string path = s.current ? s.current->path() : std::string();
    // The loader goes after the event that reported it has been handled.
    if (s.current) {
        if (auto* runtime = rt::Runtime::currentOrNull()) runtime->post([keep = s.current] {});
    }
    s.current.reset();
    Callback success = std::move(s.currentSuccess);
    Callback fail = std::move(s.currentFail);
    s.currentSuccess = nullptr;
    s.currentFail = nullptr;
    if (failed) {
        rt::logWarning(kTag, "the module " + path + " could not be loaded (" + why + ")");
        runCallback(fail, "fail", path);
    } else {
        if (content) registerEntries(*content, path);
        runCallback(success, "success", path);
    }
    startNext();
}

void AssetLibrary::runCallback(const Callback& callback, const char* which, const std::string& path) {
    if (!callback) return;
    // A callback that throws must not leave the queue stuck behind it.
    try {
        callback();
    } catch (const std::exception& e) {
        rt::logError(kTag, std::string("the ") + which + " callback of " + path + " failed: " + e.what());
    } catch (...) {
        rt::logError(kTag, std::string("the ") + which + " callback of " + path + " failed");
    }
}

void AssetLibrary::registerEntries(const rt::DisplayObject& root, const std::string& path) {
    rt::Value names = root.get("assetNameArray");
    if (!names.isList()) {
        rt::logDebug(kTag, path + " is not a valid asset module: it has no assetNameArray");
        return;
    }
    rt::Value data = root.get("assetDataArray");
    auto nameList = names.asList();
    auto classList = data.isList() ? data.asList() : std::make_shared<rt::List>();
    auto& s = state();
    std::vector<std::string> fonts;
    for (size_t i = 0; i < nameList->size(); ++i) {
        const rt::Value& nameValue = (*nameList)[i];
        if (nameValue.isNullish()) continue;
        const std::string name = nameValue.toString();
        rt::logDebug(kTag, "Registering " + name);
        if (name.size() >= kFontSuffix.size() &&
            name.compare(name.size() - kFontSuffix.size(), kFontSuffix.size(), kFontSuffix) == 0) {
            std::string fontName = name;
            fontName.replace(fontName.find(kFontSuffix), kFontSuffix.size(), rt::kModuleExtension.substr(1));
            fonts.push_back(fontName);
        }
        s.names.push_back(name);
        s.classes[name] = i < classList->size() ? (*classList)[i].as<rt::ClassObject>() : nullptr;
    }
    for (const auto& font : fonts) registerFont(font);
}

void AssetLibrary::registerFont(const std::string& fontName) {
    auto it = state().classes.find(fontName);
    if (it == state().classes.end() || !it->second) return;
    auto asset = std::dynamic_pointer_cast<rt::EmbeddedAsset>(getInstance(fontName));
    if (!asset) {
        rt::logWarning(kTag, "the font " + fontName + " holds no font data");
        return;
    }
    // The font system reads files: the face is written once to a private temporary file.
    static int serial = 0;
    auto file = std::filesystem::temp_directory_path() /
                ("wrapper-font-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    {
        std::ofstream out(file, std::ios::binary);
        out << asset->bytes();
    }
    if (!rt::Fonts::registerFile(file.string())) rt::logWarning(kTag, "the font " + fontName + " is no font");
}

rt::ObjectPtr AssetLibrary::getInstance(const std::string& name) {
    auto it = state().classes.find(name);
    if (it == state().classes.end() || !it->second) return nullptr;
    try {
        return it->second->construct();
    } catch (const std::exception& e) {
        rt::logWarning(kTag, "the asset " + name + " could not be made: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<rt::BitmapData> AssetLibrary::getBitmapData(const std::string& name) {
    auto made = getInstance(name);
    if (auto picture = std::dynamic_pointer_cast<rt::Bitmap>(made)) return picture->bitmapData();
    return nullptr;
}

}  // namespace brindlecove::assets
