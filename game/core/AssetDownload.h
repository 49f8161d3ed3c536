// Download jobs of the asset library's queue: a picture (or a data module's display), or a sound.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/AssetLibrary.h"

namespace rt {
class URLLoader;
}

namespace wrenfold::core {

class AssetDownload : public std::enable_shared_from_this<AssetDownload> {
public:
    virtual ~AssetDownload();
    bool error = false;
    std::string name;
    std::string url;
    std::function<void(AssetDownload&)> onFinish;
    /// Starts the transfer; the base does nothing.
    virtual void download() {}
    /// What the job filed on success (empty before, or on failure).
    Asset result;
    bool complete = false;
    /// The bytes of the finished transfer.
    const std::string& transferBytes() const;
    void progress(double loaded, double total);
    void finish(bool failed);

protected:
    AssetDownload(std::string n, std::string u) : name(std::move(n)), url(std::move(u)) {}
    std::shared_ptr<rt::URLLoader> transfer_;
};

/// A picture. Downloaded bytes are only ever decoded as a picture (or read as a data module);
/// code is never loaded from a download.
class AssetDownloadImageOrSWF : public AssetDownload {
public:
    AssetDownloadImageOrSWF(std::string n, std::string u) : AssetDownload(std::move(n), std::move(u)) {}
    void download() override;
};

class AssetDownloadSound : public AssetDownload {
public:
    AssetDownloadSound(std::string n, std::string u) : AssetDownload(std::move(n), std::move(u)) {}
    void download() override;
    /// The address asked for: the location, "?" and a fresh random number, so no cache answers.
    std::string requestedUrl;
};

}  // namespace wrenfold::core
