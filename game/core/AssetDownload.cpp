/*
 * Fetches one picture or sound over the network for the asset library's download queue and decodes
 * the bytes into the job's result. Both kinds of job hand a decoder to the shared start(), which
 * routes progress to AssetLibrary::jobProgress and either ending to finish(). finish() releases
 * the transfer and then calls onFinish, where the library files the result or logs the failure and
 * moves its queue on.
 */
#include "core/AssetDownload.h"

#include "core/AssetLibrary.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/module/ModuleFormat.h"
#include "rt/net/URLLoader.h"
#include "rt/sound/Sound.h"

namespace wrenfold::core {

namespace {
constexpr const char* kTag = "AssetDownload";
}

AssetDownload::~AssetDownload() {
    // A job dropped midway stops its transfer here; after finish() the pointer is empty and there
    // is nothing left to close.
    if (transfer_) transfer_->close();
}

void AssetDownload::progress(double loaded, double total) {
    // An unknown total arrives as 0 and reports nothing, which also avoids the division; 50 of 200
    // bytes reports 0.25.
    if (total > 0) AssetLibrary::jobProgress(loaded / total);
}

void AssetDownload::finish(bool failed) {
    error = failed;
    complete = !failed;
    if (transfer_) {
        // The decoder must have read the bytes by now: once the transfer is released,
        // transferBytes() returns an empty string.
        transfer_->close();
        transfer_.reset();
    }
    // The library gives up its own pointer to the job during onFinish, and onFinish is itself a
    // member of the job, so this reference keeps both alive until the call returns.
    auto keep = shared_from_this();
    if (onFinish) onFinish(*this);
}

namespace {
// One transfer with progress and the two endings; `decode` turns the bytes into the result.
void start(AssetDownload& job, std::shared_ptr<rt::URLLoader>& slot, const std::string& address,
           std::function<bool(const std::string&, Asset&)> decode,
           std::function<void(AssetDownload&, double, double)> onProgress,
           std::function<void(AssetDownload&, bool)> onEnd) {
    slot = rt::URLLoader::create(rt::URLLoaderDataFormat::Binary);
    rt::listenLoad(
        *slot, &job, "transfer",
        {.complete =
             [decode, onEnd](AssetDownload& self, rt::Event&) {
                 // Without a receiver nothing is decoded and finish() is not run, so onFinish has
                 // to be set before download().
                 if (!self.onFinish) return;
                 bool ok = decode(self.transferBytes(), self.result);
                 if (!ok) rt::logWarning(kTag, "download of " + self.name + " is no usable asset");
                 onEnd(self, !ok);
             },
         .failed =
             [onEnd](AssetDownload& self, rt::ErrorEvent& error) {
                 rt::logWarning(kTag, "download of " + self.name + " failed: " + error.text);
                 onEnd(self, true);
             },
         .progress = [onProgress](AssetDownload& self,
                                  rt::ProgressEvent& p) { onProgress(self, p.bytesLoaded, p.bytesTotal); }});
    rt::URLRequest request(address);
    request.maxReplyBytes = rt::URLRequest::kModuleReplyBytes;  // a pack, not a service's reply
    slot->load(request);
}
}  // namespace

const std::string& AssetDownload::transferBytes() const {
    static const std::string none;
    return transfer_ ? transfer_->bytes() : none;
}

void AssetDownloadImageOrSWF::download() {
    auto decode = [](const std::string& bytes, Asset& out) {
        // A picture only: downloaded bytes are never run as code.
        auto kind = rt::moduleKindOf(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Bytes recognised as any kind of module are refused; returning false makes start() end
        // the job as failed.
        if (kind != rt::ModuleKind::Unknown) return false;
        auto picture = rt::BitmapData::decode(bytes);
        if (!picture) return false;
        out = Asset{.kind = Asset::Kind::Bitmap, .bitmap = picture};
        return true;
    };
    start(
        *this, transfer_, url, decode, [](AssetDownload& j, double l, double t) { j.progress(l, t); },
        [](AssetDownload& j, bool failed) { j.finish(failed); });
}

void AssetDownloadSound::download() {
    double r = externalAPIs::ExternalAPIManager::REFERENCE
                   ? externalAPIs::ExternalAPIManager::REFERENCE->random()
                   : rt::Runtime::current().random().next();
    // With url "music.mp3" and r = 0.25 the request goes to "music.mp3?0.25", while url keeps the
    // plain address.
    requestedUrl = url + "?" + rt::numberToString(r);
    std::string soundName = name;
    auto decode = [soundName](const std::string& bytes, Asset& out) {
        auto sound = rt::Sound::fromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), soundName);
        if (!sound) return false;
        out = Asset{.kind = Asset::Kind::Sound, .sound = sound};
        return true;
    };
    start(
        *this, transfer_, requestedUrl, decode,
        [](AssetDownload& j, double l, double t) { j.progress(l, t); },
        [](AssetDownload& j, bool failed) { j.finish(failed); });
}

}  // namespace wrenfold::core
