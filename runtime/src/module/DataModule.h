// An opened data module: its manifest, every entry's bytes (checked when opened) and the
// classes that make its assets.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ModuleManifest.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/DisplayObject.h"
#include "rt/module/ZipReader.h"

namespace rt {

class BitmapData;

class DataModule {
public:
    /// What one module may hold once inflated, counted from the archive's directory before inflating,
    /// its pictures' decoded pixels included (read from their headers).
    static constexpr uint64_t kMaxModuleBytes = uint64_t{256} << 20;
    /// Pictures and sounds barely compress; an entry above kRatioCheckedAbove that claims more than
    /// this ratio is a compression bomb, not content.
    static constexpr uint64_t kMaxCompressionRatio = 100;
    static constexpr uint64_t kRatioCheckedAbove = uint64_t{1} << 20;

    /// Opens the archive, reads and checks the manifest and reads every entry it names; null and
    /// `error` for a truncated or corrupt archive, a malformed manifest or a missing entry file. The
    /// pictures are queued to the worker threads and decode while the caller goes on.
    static std::unique_ptr<DataModule> open(std::string bytes, std::string* error);
    /// The same over bytes that `owner` keeps alive (entries stored as they are go on viewing them).
    static std::unique_ptr<DataModule> open(std::shared_ptr<const void> owner, std::string_view bytes,
                                            std::string* error);
    ~DataModule();

    /// Whether every picture has been decoded (then making classes or the document does not wait).
    bool picturesDecoded() const;
    /// Whether any of its entries is a picture to decode.
    bool hasPictures() const;
    /// Blocks until every picture has been decoded.
    void waitForPictures() const;

    const ModuleManifest& manifest() const { return manifest_; }
    /// One class per entry, in manifest order (waits for the pictures first); entries naming one className share one class,
    /// bound to the file of the first of them. Named classes join `domain` (the first of a name wins).
    std::vector<ClassPtr> makeClasses(ApplicationDomain& domain) const;
    /// The document object the manifest asks for; null and `error` for an unknown document class.
    DisplayObjectPtr makeDocument(ApplicationDomain& domain, std::string* error) const;
    /// An entry's bytes: a view into a buffer the entry shares (pictures stored as they are lie in
    /// the archive's own bytes, so they go back to the system together once the module's assets are
    /// made), or a string of its own (entries that were inflated).
    struct Bytes {
        std::shared_ptr<const void> buffer;
        std::string_view view;
        std::shared_ptr<const std::string> own;  // set when the entry was read into a string of its own
        /// Set for a sound kept as it lay in the archive (`view` is then its packed data, in `own`): it
        /// is inflated when first played.
        std::shared_ptr<const ZipReader::Packed> packed;
        /// The bytes as a string of their own (that string itself when there is one).
        std::shared_ptr<const std::string> whole() const;
    };
    /// Files that several entries name are decoded once, on first use, and each picture made from
    /// them is a clone of that pristine decoding, sharing its pixels until it changes them.
    struct PictureCache {
        std::map<const char*, std::shared_ptr<const BitmapData>> decoded;  // only shared files, by their bytes
        /// Pictures decoded on worker threads when the module was opened, each handed to the first
        /// asset made from its file (a failed decoding keeps its reason, reported then).
        struct Ready {
            std::shared_ptr<BitmapData> picture;
            std::string why;
        };
        std::map<const char*, Ready> ready;
    };
    /// A fresh asset decoded from an entry's bytes (a Bitmap for pictures, with its own pixels, copied
    /// from `cache` when the same file was decoded already).
    static ObjectPtr makeAsset(const std::string& kind, const Bytes& bytes,
                               const std::string& name, const std::shared_ptr<PictureCache>& cache = nullptr);

private:
    DataModule() = default;
    /// Queues every picture file to the workers, each once.
    void decodePictures();
    /// Once the workers are done, files their pictures: shared files into `decoded`, the others into
    /// `ready`. The loop never reads a result before its worker has finished with it.
    void collectPictures() const;
    struct Decoding;
    ModuleManifest manifest_;
    std::vector<Bytes> bytes_;  // per entry
    std::shared_ptr<PictureCache> pictures_ = std::make_shared<PictureCache>();
    mutable std::shared_ptr<Decoding> decoding_;  // shared with the workers; null once collected
};

}  // namespace rt
