// Data modules: entries read and checked up front, assets decoded when their class is constructed.
#include "DataModule.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "rt/core/Workers.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/module/ContentPack.h"
#include "rt/module/DisplayModule.h"
#include "rt/module/EmbeddedAsset.h"
#include "rt/core/Log.h"
#include "rt/module/ModuleFormat.h"
#include "rt/sound/Sound.h"
#include "sound/SoundFormat.h"
#include "rt/module/ZipReader.h"

namespace rt {

std::unique_ptr<DataModule> DataModule::open(std::string bytes, std::string* error) {
    auto file = std::make_shared<const std::string>(std::move(bytes));
    std::string_view whole = *file;
    return open(std::move(file), whole, error);
}

std::unique_ptr<DataModule> DataModule::open(std::shared_ptr<const void> owner, std::string_view bytes,
                                             std::string* error) {
    auto zip = ZipReader::open(std::move(owner), bytes, error);
    if (!zip) return nullptr;
    std::string text;
    if (!zip->read(std::string(kManifestEntry), text, error)) return nullptr;
    auto manifest = ModuleManifest::parse(text, error);
    if (!manifest) return nullptr;
    std::unique_ptr<DataModule> module(new DataModule());
    module->manifest_ = std::move(*manifest);
    // Files shared by several entries are read once. The whole is bounded by what the directory
    // declares, before anything is inflated, so that a hostile archive (a small file that inflates
    // to gigabytes) is refused without taking the memory.
    // Files only pictures name are read into one buffer of the module's: decoded once, they all go
    // back to the system together instead of leaving holes in the heap between longer-lived objects.
    struct File {
        uint64_t size = 0;
        bool pictureOnly = true;
        bool soundOnly = true;
    };
    std::map<std::string, File> files;
    uint64_t declaredTotal = 0;
    for (const auto& entry : module->manifest_.entries) {
        auto [it, fresh] = files.try_emplace(entry.file);
        it->second.pictureOnly = it->second.pictureOnly && entry.kind == "bitmap";
        it->second.soundOnly = it->second.soundOnly && entry.kind == "sound";
        if (!fresh) continue;
        auto declared = zip->declaredSize(entry.file);
        if (!declared) {
            if (error) *error = "no entry \"" + entry.file + "\"";
            return nullptr;
        }
        if (declared->size > kMaxCompressionRatio * std::max<uint64_t>(declared->compressedSize, 1) &&
            declared->size > kRatioCheckedAbove) {
            if (error)
                *error = "entry \"" + entry.file + "\" inflates " + std::to_string(declared->compressedSize) +
                         " bytes to " + std::to_string(declared->size) + ": refused as a compression bomb";
            return nullptr;
        }
        it->second.size = declared->size;
        declaredTotal += declared->size;
        if (declaredTotal > kMaxModuleBytes) {
            if (error) *error = "the entries together are larger than " + std::to_string(kMaxModuleBytes) + " bytes";
            return nullptr;
        }
    }
    // Pictures stored as they are (as packs keep them) are seen in place: checked, not copied.
    // Compressed ones are inflated into one buffer of their own, for the same reason.
    std::map<std::string, Bytes> byName;
    uint64_t pictureBytes = 0;
    for (auto& [file, f] : files) {
        if (!f.pictureOnly) continue;
        std::string_view seen;
        auto viewed = zip->view(file, seen, error);
        if (viewed == ZipReader::Viewed::Failed) return nullptr;
        if (viewed == ZipReader::Viewed::Yes) {
            byName[file] = Bytes{zip->owner(), seen, nullptr};
            f.pictureOnly = false;  // nothing more to read
            continue;
        }
        pictureBytes += f.size;
    }
    std::shared_ptr<std::string> shared;
    if (pictureBytes > 0) {
        shared = std::make_shared<std::string>();
        shared->resize(static_cast<size_t>(pictureBytes));
    }
    size_t at = 0;
    for (const auto& [file, f] : files) {
        if (byName.count(file)) continue;
        if (f.soundOnly) {
            // Sounds are inflated when first played (the game plays few of them soon): kept packed.
            ZipReader::Packed entry;
            auto found = zip->packed(file, entry, error);
            if (found == ZipReader::Viewed::Failed) return nullptr;
            if (found == ZipReader::Viewed::Yes) {
                auto data = std::make_shared<const std::string>(entry.data);
                entry.data = {};
                byName[file] = Bytes{data, *data, data, std::make_shared<const ZipReader::Packed>(std::move(entry))};
                continue;
            }
        }
        Bytes& slot = byName[file];
        if (f.pictureOnly) {
            size_t size = static_cast<size_t>(f.size);
            if (!zip->read(file, shared->data() + at, size, error)) return nullptr;
            slot.buffer = shared;
            slot.view = std::string_view(shared->data() + at, size);
            at += size;
        } else {
            auto data = std::make_shared<std::string>();
            if (!zip->read(file, *data, error)) return nullptr;
            slot.view = *data;
            slot.own = data;
            slot.buffer = std::move(data);
        }
    }
    for (const auto& entry : module->manifest_.entries) module->bytes_.push_back(byName[entry.file]);
    std::map<const char*, int> uses;
    uint64_t decodedTotal = declaredTotal;
    for (size_t i = 0; i < module->bytes_.size(); ++i) {
        if (module->manifest_.entries[i].kind != "bitmap") continue;
        const auto& file = module->bytes_[i].view;
        int use = ++uses[file.data()];
        if (use == 2) module->pictures_->decoded[file.data()] = nullptr;
        if (use > 1) continue;
        // Decoded pixels count against the module's budget too, once per file however many entries
        // name it (they share the pixels); weighed from the headers before any is decoded.
        if (auto size = BitmapData::declaredSize(file)) decodedTotal += BitmapData::memoryFor(size->first, size->second);
        if (decodedTotal > kMaxModuleBytes) {
            if (error)
                *error = "the entries and their decoded pictures together are larger than " +
                         std::to_string(kMaxModuleBytes) + " bytes";
            return nullptr;
        }
    }
    module->decodePictures();
    return module;
}

namespace {

// Enough of a sound file for its header: the format and the size of its samples.
constexpr size_t kSoundHead = 4096;

// The pack goes on without a picture it cannot decode: an empty one shows nothing.
std::shared_ptr<BitmapData> pictureOrEmpty(std::shared_ptr<BitmapData> picture, const std::string& name,
                                           const std::string& why) {
    if (picture) return picture;
    logError("loader", "picture \"" + name + "\" cannot be decoded: " + why);
    return std::make_shared<BitmapData>(1, 1, true, 0x00000000);
}

}  // namespace

// What the workers share with the module: the files to decode, a slot for each result, and how
// many are left. A worker writes only its own slot; the loop reads the slots once none is left.
struct DataModule::Decoding {
    std::vector<Bytes> files;        // each let go by its worker once decoded
    std::vector<const char*> keys;   // each file's bytes, which the cache is keyed by
    std::vector<std::string> names;  // the first entry naming each file
    std::vector<PictureCache::Ready> results;
    std::atomic<size_t> left{0};
    std::atomic<bool> dropped{false};  // the module has gone: what is not started is not decoded
    std::mutex lock;
    std::condition_variable done;
};

DataModule::~DataModule() {
    if (decoding_) decoding_->dropped = true;
}

void DataModule::decodePictures() {
    auto d = std::make_shared<Decoding>();
    for (size_t i = 0; i < bytes_.size(); ++i)
        if (manifest_.entries[i].kind == "bitmap" &&
            std::find(d->keys.begin(), d->keys.end(), bytes_[i].view.data()) == d->keys.end()) {
            d->files.push_back(bytes_[i]);
            d->keys.push_back(bytes_[i].view.data());
            d->names.push_back(manifest_.entries[i].name);
        }
    decoding_ = d;
    if (d->files.empty()) return;
    d->results.resize(d->files.size());
    d->left = d->files.size();
    // Pictures dominate a pack's cost and decode independently of each other: one job each, so that
    // the pictures of several packs asked for together share the workers.
    for (size_t i = 0; i < d->files.size(); ++i)
        workers::run([d, i] {
            if (!d->dropped) d->results[i].picture = BitmapData::decode(d->files[i].view, &d->results[i].why);
            // Whoever made the job may be gone before it is: the bytes are not held past their use.
            d->files[i] = Bytes{};
            if (d->left.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
            if (workers::queued() == 0) detail::decodingEnded();
            std::lock_guard<std::mutex> hold(d->lock);
            d->done.notify_all();
        });
}

bool DataModule::hasPictures() const { return decoding_ && !decoding_->files.empty(); }

bool DataModule::picturesDecoded() const {
    return !decoding_ || decoding_->left.load(std::memory_order_acquire) == 0;
}

void DataModule::waitForPictures() const {
    if (picturesDecoded()) return;
    std::unique_lock<std::mutex> hold(decoding_->lock);
    decoding_->done.wait(hold, [&] { return decoding_->left.load(std::memory_order_acquire) == 0; });
}

void DataModule::collectPictures() const {
    if (!decoding_) return;
    waitForPictures();
    auto& d = *decoding_;
    for (size_t i = 0; i < d.files.size(); ++i) {
        const char* file = d.keys[i];
        if (auto shared = pictures_->decoded.find(file); shared != pictures_->decoded.end())
            shared->second = pictureOrEmpty(std::move(d.results[i].picture), d.names[i], d.results[i].why);
        else
            pictures_->ready[file] = std::move(d.results[i]);
    }
    decoding_.reset();
}

std::shared_ptr<const std::string> DataModule::Bytes::whole() const {
    if (own && own->data() == view.data() && own->size() == view.size()) return own;
    return std::make_shared<const std::string>(view);
}

ObjectPtr DataModule::makeAsset(const std::string& kind, const Bytes& bytes,
                                const std::string& name, const std::shared_ptr<PictureCache>& cache) {
    if (kind == "bitmap") {
        // Every construction gets its own picture; pictures of one file share their pixels until one
        // of them is changed (copy on write), so many entries of one large picture cost it once.
        if (cache) {
            if (auto it = cache->ready.find(bytes.view.data()); it != cache->ready.end()) {
                PictureCache::Ready got = std::move(it->second);
                cache->ready.erase(it);
                return std::make_shared<Bitmap>(pictureOrEmpty(std::move(got.picture), name, got.why));
            }
            if (auto it = cache->decoded.find(bytes.view.data()); it != cache->decoded.end()) {
                if (!it->second) {
                    std::string why;
                    it->second = pictureOrEmpty(BitmapData::decode(bytes.view, &why), name, why);
                }
                return std::make_shared<Bitmap>(it->second->clone());
            }
        }
        std::string why;
        return std::make_shared<Bitmap>(pictureOrEmpty(BitmapData::decode(bytes.view, &why), name, why));
    }
    if (kind == "sound" && bytes.packed) {
        // The header tells the length; the rest is inflated when the sound is first played.
        const auto& entry = *bytes.packed;
        std::string head, why;
        ZipReader::inflate(entry, bytes.view, head, &why, kSoundHead);
        auto info = SoundFormat::probeHead(head, static_cast<size_t>(entry.size), why);
        if (info) {
            if (!info->warning.empty()) logWarning("sound", "sound \"" + name + "\": " + info->warning);
            auto packed = bytes.packed;
            auto data = bytes.own;
            return Sound::deferred(name, info->lengthMs, [packed, data](std::vector<uint8_t>& out, std::string& why) {
                std::string all;
                if (!ZipReader::inflate(*packed, *data, all, &why)) return false;
                out.assign(all.begin(), all.end());
                return true;
            });
        }
        // The head does not tell: the whole entry, as any other.
        std::string all;
        if (!ZipReader::inflate(entry, bytes.view, all, &why)) {
            logError("loader", "sound \"" + name + "\" cannot be read: " + why);
            return nullptr;
        }
        auto whole = std::make_shared<const std::string>(std::move(all));
        return makeAsset(kind, Bytes{whole, *whole, whole, nullptr}, name, cache);
    }
    if (kind == "sound") {
        if (auto sound = Sound::fromBytes(std::vector<uint8_t>(bytes.view.begin(), bytes.view.end()), name))
            return sound;
        // Not playable here (the sound system has said why): the bytes stay reachable.
        logError("loader", "sound \"" + name + "\" cannot be decoded; kept as bytes");
    }
    return std::make_shared<EmbeddedAsset>(kind, bytes.whole());
}

std::vector<ClassPtr> DataModule::makeClasses(ApplicationDomain& domain) const {
    collectPictures();
    std::vector<ClassPtr> out;
    std::map<std::string, std::pair<ClassPtr, std::string>> shared;  // class and the file it is bound to
    for (size_t i = 0; i < manifest_.entries.size(); ++i) {
        const auto& entry = manifest_.entries[i];
        if (!entry.className.empty()) {
            if (auto it = shared.find(entry.className); it != shared.end()) {
                if (it->second.second != entry.file)
                    logWarning("loader",
                               "class " + entry.className + " stands for two files; the first is used");
                out.push_back(it->second.first);
                continue;
            }
        }
        std::string fullName = entry.className.empty() ? "Entry" + std::to_string(i) : entry.className;
        auto bytes = bytes_[i];
        std::string kind = entry.kind, name = entry.name;
        auto cache = pictures_;
        auto cls = std::make_shared<ClassObject>(
            fullName, [kind, bytes, name, cache](const Args&) { return makeAsset(kind, bytes, name, cache); });
        if (!entry.className.empty()) {
            shared.emplace(entry.className, std::make_pair(cls, entry.file));
            domain.registerClass(cls);
        }
        out.push_back(std::move(cls));
    }
    return out;
}

DisplayObjectPtr DataModule::makeDocument(ApplicationDomain& domain, std::string* error) const {
    collectPictures();
    if (manifest_.documentClass == kContentPackClass) {
        auto pack = ContentPack::create();
        auto classes = makeClasses(domain);
        for (size_t i = 0; i < classes.size(); ++i)
            pack->registerClass(manifest_.entries[i].name, classes[i]);
        return pack;
    }
    if (manifest_.documentClass == kDisplayModuleClass) {
        auto module = DisplayModule::create();
        module->build(manifest_.layout, [this](const std::string& entryName) -> ObjectPtr {
            for (size_t i = 0; i < manifest_.entries.size(); ++i)
                if (manifest_.entries[i].name == entryName)
                    return makeAsset(manifest_.entries[i].kind, bytes_[i], entryName, pictures_);
            return nullptr;
        });
        return module;
    }
    if (error) *error = "unknown document class \"" + manifest_.documentClass + "\"";
    return nullptr;
}

}  // namespace rt
