#include "core/AssetLibrary.h"

#include "core/AssetDownload.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/MovieClip.h"
#include "rt/module/EmbeddedAsset.h"
#include "rt/module/Loader.h"
#include "rt/module/ModuleFormat.h"
#include "rt/module/ZipReader.h"
#include "rt/net/URLLoader.h"
#include "rt/sound/Sound.h"
#include "rt/text/Fonts.h"

namespace wrenfold::core {

namespace {
constexpr const char* kTag = "AssetLibrary";

const char* kindName(Asset::Kind k) {
    switch (k) {
        case Asset::Kind::Bitmap:
            return "picture";
        case Asset::Kind::DisplayBitmap:
            return "display picture";
        case Asset::Kind::Clip:
            return "display clip";
        case Asset::Kind::Sound:
            return "sound";
        case Asset::Kind::DataArray:
            return "data array";
        case Asset::Kind::Text:
            return "text";
        case Asset::Kind::Font:
            return "font";
        case Asset::Kind::GameElement:
            return "game element";
        case Asset::Kind::Other:
            return "value";
    }
    return "value";
}

[[noreturn]] void wrongKind(const std::string& name, const Asset& a, const char* wanted) {
    throw rt::Error(
        "Type Coercion failed: \"" + name + "\" holds a " + kindName(a.kind) + ", not a " + wanted,
        rt::errors::kTypeCoercion);
}
}  // namespace

struct AssetLibrary::State {
    std::map<std::string, Asset> data;
    // Pack loads run one at a time; later requests wait here instead of taking the slot.
    std::deque<PendingPack> packQueue;
    bool packLoading = false;
    Callback returnFunction;
    std::shared_ptr<rt::Loader> swfLoader;
    std::deque<std::shared_ptr<AssetDownload>> remoteAssetQueue;
    std::shared_ptr<AssetDownload> running;
    bool downloading = false;
    size_t queueLength = 0;
    std::string lastPackError;
    std::weak_ptr<rt::ApplicationDomain> codeDomain;
};

AssetLibrary::State& AssetLibrary::state() {
    static State s;
    return s;
}

// Registered beside the holder: the reset closes a pack load that is under way.
static const rt::ClassReset resetAssetLibrary([] { AssetLibrary::reset(); });

void AssetLibrary::reset() {
    auto& s = state();
    if (s.swfLoader) s.swfLoader->close();
    [[maybe_unused]] State old = std::exchange(s, State{});  // what it owned goes once the library is empty
}

std::map<std::string, Asset>& AssetLibrary::data() { return state().data; }
bool AssetLibrary::has(const std::string& name) { return state().data.count(name) != 0; }
size_t AssetLibrary::queueLength() { return state().queueLength; }
bool AssetLibrary::downloading() { return state().downloading; }
bool AssetLibrary::packPending() { return state().packLoading; }
void AssetLibrary::setCodeDomain(const std::shared_ptr<rt::ApplicationDomain>& domain) {
    state().codeDomain = domain;
}
const std::string& AssetLibrary::lastPackError() { return state().lastPackError; }

// ---- lookups ----

std::shared_ptr<rt::BitmapData> AssetLibrary::getBitmap(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return nullptr;
    const Asset& a = it->second;
    if (a.kind == Asset::Kind::Bitmap) return a.bitmap;
    if (a.kind == Asset::Kind::DisplayBitmap) {
        auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(a.display);
        return bmp ? bmp->bitmapData() : nullptr;
    }
    wrongKind(name, a, "picture");
}

std::shared_ptr<rt::BitmapData> AssetLibrary::findBitmap(const std::string& name) {
    try {
        return getBitmap(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<rt::DisplayObject> AssetLibrary::getMovieClip(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return nullptr;
    if (it->second.kind == Asset::Kind::Clip) return it->second.display;
    wrongKind(name, it->second, "display clip");
}

std::shared_ptr<rt::DisplayObject> AssetLibrary::getGameElement(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return nullptr;
    if (it->second.kind == Asset::Kind::GameElement || it->second.kind == Asset::Kind::Clip)
        return it->second.display;
    wrongKind(name, it->second, "game element");
}

std::shared_ptr<rt::Sound> AssetLibrary::getSoundAsset(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return nullptr;
    if (it->second.kind == Asset::Kind::Sound) return it->second.sound;
    wrongKind(name, it->second, "sound");
}

rt::ListPtr AssetLibrary::getDataArray(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return nullptr;
    if (it->second.kind == Asset::Kind::DataArray) return it->second.value.asList();
    wrongKind(name, it->second, "data array");
}

std::string AssetLibrary::getString(const std::string& name) {
    auto it = state().data.find(name);
    if (it == state().data.end()) return {};
    if (it->second.kind == Asset::Kind::Text) return it->second.value.toString();
    wrongKind(name, it->second, "text");
}

// ---- registrations ----

void AssetLibrary::registerAsset(const std::string& name, Asset asset) {
    if (asset.empty()) return;  // leaves the name free for a later registration
    state().data.emplace(name, std::move(asset));
}

void AssetLibrary::registerBitmap(const std::string& name, std::shared_ptr<rt::BitmapData> picture) {
    registerAsset(name, Asset{.kind = Asset::Kind::Bitmap, .bitmap = std::move(picture)});
}
void AssetLibrary::registerMovieclip(const std::string& name, std::shared_ptr<rt::DisplayObject> clip) {
    registerAsset(name, Asset{.kind = Asset::Kind::Clip, .display = std::move(clip)});
}
void AssetLibrary::registerSoundAsset(const std::string& name, std::shared_ptr<rt::Sound> sound) {
    registerAsset(name, Asset{.kind = Asset::Kind::Sound, .sound = std::move(sound)});
}
void AssetLibrary::registerSound(const std::string& name, std::shared_ptr<rt::Sound> sound) {
    registerSoundAsset(name, std::move(sound));
}
void AssetLibrary::registerDataArray(const std::string& name, rt::ListPtr list) {
    if (!list) return;
    registerAsset(name, Asset{.kind = Asset::Kind::DataArray, .value = rt::Value(std::move(list))});
}
void AssetLibrary::registerString(const std::string& name, const std::string& text) {
    registerAsset(name, Asset{.kind = Asset::Kind::Text, .value = rt::Value(text)});
}
void AssetLibrary::registerGameElement(const std::string& name, std::shared_ptr<rt::DisplayObject> element) {
    registerAsset(name, Asset{.kind = Asset::Kind::GameElement, .display = std::move(element)});
}
void AssetLibrary::registerFont(const std::string& name, const std::string& fontFile) {
    if (has(name) || fontFile.empty()) return;
    registerAsset(name, Asset{.kind = Asset::Kind::Font, .value = rt::Value(fontFile)});
    if (!rt::Fonts::registerFile(fontFile, name)) rt::logWarning(kTag, "font " + name + " could not be registered");
}

// ---- content packs ----

void AssetLibrary::loadAssetSWF(const std::string& file, Callback callback) {
    state().packQueue.push_back(PendingPack{file, std::move(callback)});
    if (!state().packLoading) startNextPack();
}

void AssetLibrary::startNextPack() {
    auto& s = state();
    if (s.packQueue.empty()) return;
    PendingPack next = std::move(s.packQueue.front());
    s.packQueue.pop_front();
    s.packLoading = true;
    s.returnFunction = std::move(next.callback);
    s.swfLoader = std::make_shared<rt::Loader>();
    s.lastPackError.clear();

    std::string path = GameState::getText("gameName") + "/" + next.file;
    if (auto api = externalAPIs::ExternalAPIManager::REFERENCE) path = api->resolveUpdatePath(path);
    rt::logDebug(kTag, "loading pack " + path);

    // Only the loader of the pack now loading speaks; an earlier one's late answer is ignored.
    rt::listenLoad(*s.swfLoader->info(), s.swfLoader.get(), "pack",
                   {.complete =
                        [](rt::Loader& loader, rt::Event&) {
                            if (&loader == state().swfLoader.get()) packArrived(loader.content(), false);
                        },
                    .failed =
                        [path](rt::Loader& loader, rt::ErrorEvent& error) {
                            if (&loader != state().swfLoader.get()) return;
                            rt::logError(kTag, "the pack " + path + " could not be loaded (" + error.text +
                                                   "); going on without it");
                            state().lastPackError = path + ": " + error.text;
                            packArrived(nullptr, true);
                        }});
    s.swfLoader->load(path, rt::LoaderContext{.applicationDomain = s.codeDomain.lock()});
}

void AssetLibrary::packArrived(const std::shared_ptr<rt::DisplayObject>& content, bool failed) {
    auto& s = state();
    if (content) {
        rt::Value names = content->get("assetNameArray");
        rt::Value classes = content->get("assetDataArray");
        if (names.isList()) {
            auto nameList = names.asList();
            auto classList = classes.isList() ? classes.asList() : std::make_shared<rt::List>();
            for (size_t i = 0; i < nameList->size(); ++i) {
                std::string name = (*nameList)[i].toString();
                if (has(name)) continue;  // first registration wins; no need to decode
                auto cls = i < classList->size() ? (*classList)[i].as<rt::ClassObject>() : nullptr;
                if (!cls) {
                    rt::logError(kTag, "pack entry " + name + " has no class");
                    continue;
                }
                rt::ObjectPtr made;
                try {
                    made = cls->construct();
                } catch (const rt::Error& e) {
                    rt::logError(kTag, "pack entry " + name + " could not be made: " + e.message());
                    continue;
                }
                if (auto bmp = std::dynamic_pointer_cast<rt::Bitmap>(made)) {
                    registerBitmap(name, bmp->bitmapData());
                } else if (auto clip = std::dynamic_pointer_cast<rt::DisplayObject>(made)) {
                    registerMovieclip(name, clip);
                } else if (auto sound = std::dynamic_pointer_cast<rt::Sound>(made)) {
                    registerSoundAsset(name, sound);
                } else if (auto embedded = std::dynamic_pointer_cast<rt::EmbeddedAsset>(made);
                           embedded && embedded->kind() == "sound") {
                    const auto& b = embedded->bytes();
                    if (auto decoded = rt::Sound::fromBytes(std::vector<uint8_t>(b.begin(), b.end()), name))
                        registerSound(name, decoded);
                }
                // Any other kind of entry is skipped without a message.
            }
        } else {
            rt::logDebug(kTag, "loaded module holds no asset registry");
        }
    } else if (!failed) {
        rt::logWarning(kTag, "pack arrived without content");
    }
    Callback cb = std::move(s.returnFunction);
    s.returnFunction = nullptr;
    s.packLoading = false;
    // The loader is let go after its event has been handled.
    rt::Runtime::current().post([keep = s.swfLoader] {});
    s.swfLoader.reset();
    if (cb) cb();
    if (!s.packLoading) startNextPack();
}

// ---- downloads ----

void AssetLibrary::downloadImage(const std::string& name, const std::string& url) {
    enqueue(std::make_shared<AssetDownloadImageOrSWF>(name, url));
}
void AssetLibrary::downloadSWF(const std::string& name, const std::string& url) {
    enqueue(std::make_shared<AssetDownloadImageOrSWF>(name, url));
}
void AssetLibrary::downloadSound(const std::string& name, const std::string& url) {
    enqueue(std::make_shared<AssetDownloadSound>(name, url));
}

void AssetLibrary::enqueue(std::shared_ptr<AssetDownload> job) {
    auto& s = state();
    ++s.queueLength;
    s.remoteAssetQueue.push_back(std::move(job));
    checkQueue();
}

double AssetLibrary::externalAssetDownloadPercent() {
    auto& s = state();
    if (s.queueLength == 0) return 1;
    double current = GameState::getNumber("assetDownloadPercent");
    if (current != current) current = 0;
    return (static_cast<double>(s.queueLength) - static_cast<double>(s.remoteAssetQueue.size()) - 1 +
            current) /
           static_cast<double>(s.queueLength);
}

void AssetLibrary::updateDownloadedPercent() {
    GameState::set("externalAssetDownloadPercent", rt::numberToString(externalAssetDownloadPercent()));
}

void AssetLibrary::checkQueue() {
    auto& s = state();
    if (s.downloading) return;
    if (s.remoteAssetQueue.empty()) {
        s.queueLength = 0;
        GameState::set("downloadingAssets", false);
        GameState::set("externalAssetDownloadPercent", "1");
        return;
    }
    s.running = s.remoteAssetQueue.front();
    s.remoteAssetQueue.pop_front();
    s.downloading = true;
    s.running->onFinish = [](AssetDownload& job) { jobFinished(job); };
    s.running->download();
    GameState::set("assetDownloadPercent", 0);
    GameState::set("downloadingAssets", true);
    updateDownloadedPercent();
}

void AssetLibrary::jobProgress(double fraction) {
    if (!(fraction < 1) || fraction != fraction) return;
    GameState::set("assetDownloadPercent", fraction);
    updateDownloadedPercent();
}

void AssetLibrary::jobFinished(AssetDownload& job) {
    auto& s = state();
    if (!job.error) {
        GameState::set("assetDownloadPercent", 1);
        registerAsset(job.name, job.result);
    } else {
        rt::logWarning(kTag, "download of " + job.name + " failed; its name stays free");
    }
    auto keep = s.running;  // the job object lives until its callbacks are done
    s.running.reset();
    s.downloading = false;
    checkQueue();
}

// ---- zip archives ----

void AssetLibrary::registerZip(const std::string& zipBytes) {
    std::string error;
    auto zip = rt::ZipReader::open(zipBytes, &error);
    if (!zip) {
        rt::logError(kTag, "zip archive unreadable: " + error);
        return;
    }
    for (const auto& entry : zip->names()) {
        std::string bytes;
        if (!zip->read(entry, bytes)) continue;
        auto lower = entry;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto endsWith = [&](const char* suffix) {
            std::string sfx(suffix);
            return lower.size() >= sfx.size() &&
                   lower.compare(lower.size() - sfx.size(), sfx.size(), sfx) == 0;
        };
        if (!(endsWith(".png") || endsWith(".jpg") || endsWith(".gif"))) continue;
        if (auto picture = rt::BitmapData::decode(bytes)) registerBitmap(entry, picture);
    }
}

}  // namespace wrenfold::core
