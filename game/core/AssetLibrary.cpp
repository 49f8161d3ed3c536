/*
 * Keeps the game's named assets in one map and fills it from content packs, single downloads, zip
 * archives and direct registrations, nearly all of which end in registerAsset. Packs load side by
 * side, but packAnswered only marks a load as answered; deliverPacks then files from the front of
 * the queue, so a slow first pack holds back the later ones. Downloads run strictly one at a time:
 * enqueue and jobFinished both call checkQueue, which starts the next job when none is running.
 * All of this shares the single State object, and progress is published through GameState.
 */
#include "core/AssetLibrary.h"

#include <algorithm>

#include "core/AssetDownload.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/ClassState.h"
#include "rt/core/Workers.h"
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

// Marked noreturn so that the typed lookups can end with this call and need no return value after
// it.
[[noreturn]] void wrongKind(const std::string& name, const Asset& a, const char* wanted) {
    throw rt::Error(
        "Type Coercion failed: \"" + name + "\" holds a " + kindName(a.kind) + ", not a " + wanted,
        rt::errors::kTypeCoercion);
}
}  // namespace

// One pack on its way: its loader and, once that has answered, what it brought or why it failed.
struct AssetLibrary::PackLoad {
    std::string path;
    std::shared_ptr<rt::Loader> loader;
    // Set once, on success or failure alike; deliverPacks waits for it before it files the pack at
    // the front of the queue.
    bool answered = false;
    bool failed = false;
    std::string error;
    std::shared_ptr<rt::DisplayObject> content;
    // Letting go of the last handle is what cancels a load, since destroying the PackLoad closes
    // its loader.
    ~PackLoad() {
        if (loader) loader->close();
    }
};

struct AssetLibrary::State {
    std::map<std::string, Asset> data;
    // Packs asked for, in the order their assets are filed and their callbacks called; each one's
    // load runs from the moment it is asked for.
    std::deque<PendingPack> packQueue;
    // True while deliverPacks is working through the queue, so that a call made from a pack's
    // callback returns at once instead of filing packs out of turn.
    bool delivering = false;
    // Packs loading ahead of their turn, while someone holds them.
    std::map<std::string, std::weak_ptr<PackLoad>> ahead;
    // Holds the waiting jobs only; the job being transferred has been taken out and sits in
    // running.
    std::deque<std::shared_ptr<AssetDownload>> remoteAssetQueue;
    std::shared_ptr<AssetDownload> running;
    bool downloading = false;
    // Counts the jobs added since the queue last ran dry, finished ones included. It is the
    // divisor of the overall progress, not the number of jobs still waiting.
    size_t queueLength = 0;
    std::string lastPackError;
    // Held weakly, so the library does not keep the game module's domain alive; startPack passes a
    // null domain once it is gone.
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
    for (auto& pending : s.packQueue)
        if (pending.load && pending.load->loader) pending.load->loader->close();
    // Somebody outside may still hold a handle to such a load, so dropping the map entry alone
    // would not stop it; its loader has to be closed explicitly.
    for (auto& [file, weak] : s.ahead)
        if (auto load = weak.lock(); load && load->loader) load->loader->close();
    [[maybe_unused]] State old = std::exchange(s, State{});  // what it owned goes once the library is empty
}

// Writes through this reference bypass registerAsset, so they can replace an existing value or
// store an empty one.
std::map<std::string, Asset>& AssetLibrary::data() { return state().data; }
bool AssetLibrary::has(const std::string& name) { return state().data.count(name) != 0; }
size_t AssetLibrary::queueLength() { return state().queueLength; }
bool AssetLibrary::downloading() { return state().downloading; }
bool AssetLibrary::packPending() { return !state().packQueue.empty(); }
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
    // This kind keeps its picture inside a display object, so the pixels are taken from there; a
    // display object that is not a Bitmap gives null rather than an error.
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
    // Clips are accepted too, because fileAssets files a pack's display objects as Clip. The
    // reverse does not hold: getMovieClip raises an error for a GameElement.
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
    // There is no null to return here, so a missing name reads as an empty string; has() tells
    // whether the name is really held.
    if (it == state().data.end()) return {};
    if (it->second.kind == Asset::Kind::Text) return it->second.value.toString();
    wrongKind(name, it->second, "text");
}

// ---- registrations ----

void AssetLibrary::registerAsset(const std::string& name, Asset asset) {
    // The typed wrappers below pass null pointers on unchecked and rely on this test to turn them
    // away.
    if (asset.empty()) return;  // leaves the name free for a later registration
    // emplace does nothing when the key exists, which is what makes the first registration win;
    // assigning with [] would replace assets already in use.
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
    // A null list is turned away before it is wrapped in a Value, so the emptiness test in
    // registerAsset need not recognise one.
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
    // registerAsset does not report whether it stored anything, so the name is checked here first;
    // otherwise a second call would hand its file to the font system although the name is taken.
    if (has(name) || fontFile.empty()) return;
    // The library stores only the font's file name. The entry is made before the font system is
    // asked, so the name stays taken even if that registration fails.
    registerAsset(name, Asset{.kind = Asset::Kind::Font, .value = rt::Value(fontFile)});
    if (!rt::Fonts::registerFile(fontFile, name)) rt::logWarning(kTag, "font " + name + " could not be registered");
}

// ---- content packs ----

void AssetLibrary::loadAssetSWF(const std::string& file, Callback callback) {
    auto& s = state();
    std::shared_ptr<PackLoad> load;
    if (auto it = s.ahead.find(file); it != s.ahead.end()) {
        // The lock gives null when every holder has let go, and startWaitingPacks then starts a
        // new load. The entry is removed either way, so a load made ahead serves one request and a
        // second request for the same file loads it again.
        load = it->second.lock();
        s.ahead.erase(it);
    }
    s.packQueue.push_back(PendingPack{file, std::move(callback), load});
    startWaitingPacks();
    // A pack loaded ahead may have arrived already: it is filed from the loop, never inside this call.
    if (load && load->answered) rt::Runtime::current().post([] { deliverPacks(); });
}

void AssetLibrary::startWaitingPacks() {
    auto& s = state();
    // Enough packs at once to keep every worker busy (a pack's large picture alone would leave the
    // others idle), but no more: each one under way holds its archive's bytes and its entries.
    size_t allowed = std::max<size_t>(2, rt::workers::threadLimit());
    // Counts the queued packs that have a load, including those that have arrived but wait for
    // their turn. With a thread limit of 4 and six packs queued, four are started; the fifth
    // follows when the front pack has been taken out and deliverPacks calls this again. A limit of
    // 1 still allows two.
    size_t started = 0;
    for (auto& pending : s.packQueue) {
        if (!pending.load) {
            if (started >= allowed) break;
            pending.load = startPack(pending.file);
        }
        ++started;
    }
}

std::shared_ptr<AssetLibrary::PackLoad> AssetLibrary::loadAhead(const std::string& file) {
    auto& s = state();
    // Two callers asking for the same file share one load while either still holds it; an expired
    // entry is overwritten below with the new load.
    if (auto it = s.ahead.find(file); it != s.ahead.end())
        if (auto load = it->second.lock()) return load;
    auto load = startPack(file);
    s.ahead[file] = load;
    return load;
}

bool AssetLibrary::arrived(const std::shared_ptr<PackLoad>& load) { return load && load->answered; }

std::shared_ptr<AssetLibrary::PackLoad> AssetLibrary::startPack(const std::string& file) {
    auto& s = state();
    auto load = std::make_shared<PackLoad>();
    load->loader = std::make_shared<rt::Loader>();
    std::string path = GameState::getText("gameName") + "/" + file;
    if (auto api = externalAPIs::ExternalAPIManager::REFERENCE) path = api->resolveUpdatePath(path);
    load->path = path;
    rt::logDebug(kTag, "loading pack " + path);
    // The listeners hold the load weakly. A strong reference would let the load be kept alive by
    // its own loader, and it would no longer end when the last holder lets go.
    std::weak_ptr<PackLoad> weak = load;
    rt::listenLoad(*load->loader->info(), load->loader.get(), "pack",
                   {.complete = [weak](rt::Loader& loader, rt::Event&) { packAnswered(weak, loader.content(), nullptr); },
                    .failed = [weak](rt::Loader&, rt::ErrorEvent& error) { packAnswered(weak, nullptr, &error.text); }});
    load->loader->load(path, rt::LoaderContext{.applicationDomain = s.codeDomain.lock()});
    return load;
}

void AssetLibrary::packAnswered(const std::weak_ptr<PackLoad>& weak, const std::shared_ptr<rt::DisplayObject>& content,
                                const std::string* error) {
    auto load = weak.lock();
    // Only the first answer counts, and an answer for a load that nobody holds any more is
    // dropped.
    if (!load || load->answered) return;
    load->answered = true;
    load->content = content;
    load->failed = error != nullptr;
    if (error) load->error = *error;
    // Called for a pack loaded ahead as well; if nobody has asked for that pack yet it is not in
    // the queue, so its content simply stays in the PackLoad.
    deliverPacks();
}

void AssetLibrary::deliverPacks() {
    auto& s = state();
    if (s.delivering) return;
    s.delivering = true;
    // Clears the flag on every way out, including an exception thrown by a callback; a flag left
    // set would stop all later deliveries.
    struct Done {
        ~Done() { state().delivering = false; }
    } done;
    // The queue is examined afresh on each pass because callbacks may add to it. If packs A, B and
    // C are queued and B answers first, nothing happens; when A answers, A and B are filed in one
    // run and the loop stops at C.
    while (!s.packQueue.empty() && s.packQueue.front().load && s.packQueue.front().load->answered) {
        // The entry is moved out and removed before anything else runs, so a callback can change
        // the queue without touching the pack being handled.
        PendingPack next = std::move(s.packQueue.front());
        s.packQueue.pop_front();
        const PackLoad& load = *next.load;
        if (load.failed) {
            rt::logError(kTag, "the pack " + load.path + " could not be loaded (" + load.error + "); going on without it");
            s.lastPackError = load.path + ": " + load.error;
        } else {
            s.lastPackError.clear();
        }
        // A failed pack has null content, so nothing is filed for it; the flag only keeps a second
        // message from being logged.
        fileAssets(load.content, load.failed);
        // The loader is let go after its event has been handled.
        rt::Runtime::current().post([keep = next.load] {});
        // Taking this pack out has freed a place, and it is refilled before the callback so that
        // loading goes on while the callback works.
        startWaitingPacks();
        // Runs last, when the pack's assets can be looked up and lastPackError() describes this
        // pack.
        if (next.callback) next.callback();
    }
}

void AssetLibrary::fileAssets(const std::shared_ptr<rt::DisplayObject>& content, bool failed) {
    if (content) {
        // A pack's content carries two parallel lists: the name at index i belongs to the class at
        // index i. If the class list is missing or shorter, each new name without a partner is
        // logged and skipped, and the rest are still filed.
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
                // Entries are made one by one, so an rt::Error from one of them costs only that
                // entry.
                try {
                    made = cls->construct();
                } catch (const rt::Error& e) {
                    rt::logError(kTag, "pack entry " + name + " could not be made: " + e.message());
                    continue;
                }
                // Bitmap has to be tested before DisplayObject: a Bitmap is a display object too
                // and would otherwise be filed as a clip, which getBitmap refuses.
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
}

// ---- downloads ----

void AssetLibrary::downloadImage(const std::string& name, const std::string& url) {
    enqueue(std::make_shared<AssetDownloadImageOrSWF>(name, url));
}
void AssetLibrary::downloadSWF(const std::string& name, const std::string& url) {
    // Queues the same job as downloadImage, and its decoder accepts pictures only, so an address
    // that answers with a module ends as a failed download.
    enqueue(std::make_shared<AssetDownloadImageOrSWF>(name, url));
}
void AssetLibrary::downloadSound(const std::string& name, const std::string& url) {
    enqueue(std::make_shared<AssetDownloadSound>(name, url));
}

void AssetLibrary::enqueue(std::shared_ptr<AssetDownload> job) {
    auto& s = state();
    // Counted before checkQueue runs, because the progress computed there divides by this number.
    ++s.queueLength;
    s.remoteAssetQueue.push_back(std::move(job));
    checkQueue();
}

double AssetLibrary::externalAssetDownloadPercent() {
    auto& s = state();
    if (s.queueLength == 0) return 1;
    double current = GameState::getNumber("assetDownloadPercent");
    if (current != current) current = 0;
    // Finished jobs are the total less those waiting and the one running; the running job adds its
    // own fraction. With 4 jobs queued in all, 2 waiting and the current one half done, this is (4
    // - 2 - 1 + 0.5) / 4 = 0.375.
    return (static_cast<double>(s.queueLength) - static_cast<double>(s.remoteAssetQueue.size()) - 1 +
            current) /
           static_cast<double>(s.queueLength);
}

void AssetLibrary::updateDownloadedPercent() {
    GameState::set("externalAssetDownloadPercent", rt::numberToString(externalAssetDownloadPercent()));
}

void AssetLibrary::checkQueue() {
    auto& s = state();
    // A running job calls back here through jobFinished, so a job added meanwhile only has to wait
    // in the queue.
    if (s.downloading) return;
    if (s.remoteAssetQueue.empty()) {
        // The batch is over: the next download starts a new count, and until then the overall
        // fraction reads as 1.
        s.queueLength = 0;
        GameState::set("downloadingAssets", false);
        GameState::set("externalAssetDownloadPercent", "1");
        return;
    }
    s.running = s.remoteAssetQueue.front();
    s.remoteAssetQueue.pop_front();
    s.downloading = true;
    // Has to be set before download(), since a transfer that completes without a receiver is not
    // decoded and would never free the queue.
    s.running->onFinish = [](AssetDownload& job) { jobFinished(job); };
    s.running->download();
    GameState::set("assetDownloadPercent", 0);
    GameState::set("downloadingAssets", true);
    updateDownloadedPercent();
}

void AssetLibrary::jobProgress(double fraction) {
    // Drops NaN and anything from 1 upwards; the full 1 is set by jobFinished, and only once the
    // job has succeeded.
    if (!(fraction < 1) || fraction != fraction) return;
    GameState::set("assetDownloadPercent", fraction);
    updateDownloadedPercent();
}

void AssetLibrary::jobFinished(AssetDownload& job) {
    auto& s = state();
    if (!job.error) {
        GameState::set("assetDownloadPercent", 1);
        // If the name was filled by something else while the transfer ran, that value stays and
        // the downloaded one is discarded.
        registerAsset(job.name, job.result);
    } else {
        rt::logWarning(kTag, "download of " + job.name + " failed; its name stays free");
    }
    auto keep = s.running;  // the job object lives until its callbacks are done
    // The pointer and the flag are cleared before checkQueue, which returns at once while
    // downloading is set and would leave the remaining jobs waiting.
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
        // An entry that cannot be read is passed over, and so is a picture that does not decode
        // further down; neither stops the rest of the archive.
        if (!zip->read(entry, bytes)) continue;
        auto lower = entry;
        // The cast to unsigned char matters for names with non-ASCII bytes, as tolower is
        // undefined for negative values other than EOF.
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto endsWith = [&](const char* suffix) {
            std::string sfx(suffix);
            // The length test comes first because the subtraction below would wrap around for a
            // name shorter than the suffix.
            return lower.size() >= sfx.size() &&
                   lower.compare(lower.size() - sfx.size(), sfx.size(), sfx) == 0;
        };
        if (!(endsWith(".png") || endsWith(".jpg") || endsWith(".gif"))) continue;
        // The lower-case copy serves only the suffix test, so "Cat.PNG" is accepted but must be
        // looked up as "Cat.PNG", not "cat.png".
        if (auto picture = rt::BitmapData::decode(bytes)) registerBitmap(entry, picture);
    }
}

}  // namespace wrenfold::core
