// Data modules: entries read and checked up front, assets decoded when their class is constructed.
#include "DataModule.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/module/ContentPack.h"
#include "rt/module/DisplayModule.h"
#include "rt/module/EmbeddedAsset.h"
#include "rt/core/Log.h"
#include "rt/module/ModuleFormat.h"
#include "rt/sound/Sound.h"
#include "rt/module/ZipReader.h"

namespace rt {

std::unique_ptr<DataModule> DataModule::open(std::string bytes, std::string* error) {
    auto zip = ZipReader::open(std::move(bytes), error);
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
    std::map<std::string, std::shared_ptr<const std::string>> byFile;
    uint64_t declaredTotal = 0;
    for (const auto& entry : module->manifest_.entries) {
        if (byFile.count(entry.file)) continue;
        byFile[entry.file] = nullptr;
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
        declaredTotal += declared->size;
        if (declaredTotal > kMaxModuleBytes) {
            if (error) *error = "the entries together are larger than " + std::to_string(kMaxModuleBytes) + " bytes";
            return nullptr;
        }
    }
    for (const auto& entry : module->manifest_.entries) {
        auto& slot = byFile[entry.file];
        if (!slot) {
            auto data = std::make_shared<std::string>();
            if (!zip->read(entry.file, *data, error)) return nullptr;
            slot = std::move(data);
        }
        module->bytes_.push_back(slot);
    }
    std::map<const std::string*, int> uses;
    uint64_t decodedTotal = declaredTotal;
    for (size_t i = 0; i < module->bytes_.size(); ++i) {
        if (module->manifest_.entries[i].kind != "bitmap") continue;
        const std::string* file = module->bytes_[i].get();
        int use = ++uses[file];
        if (use == 2) module->pictures_->decoded[file] = nullptr;
        if (use > 1) continue;
        // Decoded pixels count against the module's budget too, once per file however many entries
        // name it (they share the pixels); weighed from the headers before any is decoded.
        if (auto size = BitmapData::declaredSize(*file)) decodedTotal += BitmapData::memoryFor(size->first, size->second);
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

// The pack goes on without a picture it cannot decode: an empty one shows nothing.
std::shared_ptr<BitmapData> pictureOrEmpty(std::shared_ptr<BitmapData> picture, const std::string& name,
                                           const std::string& why) {
    if (picture) return picture;
    logError("loader", "picture \"" + name + "\" cannot be decoded: " + why);
    return std::make_shared<BitmapData>(1, 1, true, 0x00000000);
}

}  // namespace

void DataModule::decodePictures() {
    std::vector<const std::string*> files;
    std::vector<std::string> names;  // the first entry naming each file
    for (size_t i = 0; i < bytes_.size(); ++i)
        if (manifest_.entries[i].kind == "bitmap" &&
            std::find(files.begin(), files.end(), bytes_[i].get()) == files.end()) {
            files.push_back(bytes_[i].get());
            names.push_back(manifest_.entries[i].name);
        }
    if (files.empty()) return;
    std::vector<PictureCache::Ready> results(files.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next.fetch_add(1); i < files.size(); i = next.fetch_add(1))
            results[i].picture = BitmapData::decode(*files[i], &results[i].why);
    };
    // Pictures dominate a pack's cost and decode independently of each other. As many workers as
    // cores this process may run on: more only take turns on them.
    size_t cores = std::max(1u, std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = std::max(1, CPU_COUNT(&allowed));
#endif
    size_t count = std::min<size_t>({files.size(), cores, 8});
    std::vector<std::thread> workers;
    for (size_t w = 1; w < count; ++w) workers.emplace_back(work);
    work();
    for (auto& t : workers) t.join();
#if defined(__GLIBC__)
    // The decoders' scratch, freed in the workers' arenas, goes back to the system now rather than
    // staying resident until those arenas are used again.
    malloc_trim(0);
#endif
    for (size_t i = 0; i < files.size(); ++i) {
        if (auto shared = pictures_->decoded.find(files[i]); shared != pictures_->decoded.end())
            shared->second = pictureOrEmpty(std::move(results[i].picture), names[i], results[i].why);
        else
            pictures_->ready[files[i]] = std::move(results[i]);
    }
}

ObjectPtr DataModule::makeAsset(const std::string& kind, const std::shared_ptr<const std::string>& bytes,
                                const std::string& name, const std::shared_ptr<PictureCache>& cache) {
    if (kind == "bitmap") {
        // Every construction gets its own picture; pictures of one file share their pixels until one
        // of them is changed (copy on write), so many entries of one large picture cost it once.
        if (cache) {
            if (auto it = cache->ready.find(bytes.get()); it != cache->ready.end()) {
                PictureCache::Ready got = std::move(it->second);
                cache->ready.erase(it);
                return std::make_shared<Bitmap>(pictureOrEmpty(std::move(got.picture), name, got.why));
            }
            if (auto it = cache->decoded.find(bytes.get()); it != cache->decoded.end()) {
                if (!it->second) {
                    std::string why;
                    it->second = pictureOrEmpty(BitmapData::decode(*bytes, &why), name, why);
                }
                return std::make_shared<Bitmap>(it->second->clone());
            }
        }
        std::string why;
        return std::make_shared<Bitmap>(pictureOrEmpty(BitmapData::decode(*bytes, &why), name, why));
    }
    if (kind == "sound") {
        if (auto sound = Sound::fromBytes(std::vector<uint8_t>(bytes->begin(), bytes->end()), name))
            return sound;
        // Not playable here (the sound system has said why): the bytes stay reachable.
        logError("loader", "sound \"" + name + "\" cannot be decoded; kept as bytes");
    }
    return std::make_shared<EmbeddedAsset>(kind, bytes);
}

std::vector<ClassPtr> DataModule::makeClasses(ApplicationDomain& domain) const {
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
