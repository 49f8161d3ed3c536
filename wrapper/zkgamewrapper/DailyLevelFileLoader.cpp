#include "zkgamewrapper/DailyLevelFileLoader.h"

#include "rt/core/ErrorEvent.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Log.h"
#include "rt/core/ProgressEvent.h"
#include "rt/core/Runtime.h"
#include "rt/core/Value.h"
#include "rt/module/ModuleFormat.h"
#include "rt/net/URLLoader.h"
#include "rt/storage/FileStore.h"

namespace brindlecove::zkgamewrapper {

namespace {
constexpr const char* kTag = "[DailyUpdater]";
}

DailyLevelFileLoader::DailyLevelFileLoader(std::string name, std::string md5, int size)
    : name_(std::move(name)), md5_(std::move(md5)), size_(size) {}

DailyLevelFileLoader::~DailyLevelFileLoader() { cancel(); }

double DailyLevelFileLoader::progressOf(double loaded, double total, int size, double previous) {
    if (total > 0) return loaded / total;
    if (size > 0) return loaded / size;
    return previous;
}

void DailyLevelFileLoader::startDownload(const std::string& address, const std::string& localFile) {
    if (downloading_) return;
    // A random query, so that no cached copy is served.
    remotePath_ = address + "?" + rt::Value(rt::Runtime::current().random().next()).toString();
    localFile_ = localFile;
    downloading_ = true;
    request_ = rt::URLLoader::create(rt::URLLoaderDataFormat::Binary);
    rt::listenLoad(*request_, this, &DailyLevelFileLoader::onComplete, &DailyLevelFileLoader::onFailed,
                   &DailyLevelFileLoader::onProgress);
    try {
        request_->load(rt::URLRequest(remotePath_));
    } catch (...) {
        release();
        downloading_ = false;
        throw;
    }
}

void DailyLevelFileLoader::onProgress(rt::ProgressEvent& event) {
    progress_ = progressOf(event.bytesLoaded, event.bytesTotal, size_, progress_);
}

void DailyLevelFileLoader::onComplete() {
    if (!request_) return;
    std::string bytes = request_->bytes();
    if (size_ > 0 && bytes.size() != static_cast<size_t>(size_)) {
        fail("the body of " + name_ + " has " + std::to_string(bytes.size()) + " bytes, the list says " +
             std::to_string(size_) + "; it is fetched again next time");
        return;
    }
    const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
    if (rt::moduleKindOf(head, bytes.size()) == rt::ModuleKind::Code) {
        fail(name_ + " is a code module; downloads never bring code");
        return;
    }
    // The data first, then its marker: a file without its new marker is fetched again next time.
    if (!rt::FileStore::write(localFile_, bytes)) {
        fail("cannot write " + name_);
        return;
    }
    if (!rt::FileStore::write(localFile_ + ".md5", md5_)) {
        fail("cannot write the marker of " + name_);
        return;
    }
    progress_ = 1;
    downloading_ = false;
    complete_ = true;
    release();
}

void DailyLevelFileLoader::onFailed(rt::ErrorEvent& error) { fail("download of " + name_ + " failed: " + error.text); }

void DailyLevelFileLoader::fail(const std::string& why) {
    rt::logWarning("DailyUpdater", std::string(kTag) + " " + why);
    progress_ = 1;
    downloading_ = false;
    complete_ = false;
    release();
}

void DailyLevelFileLoader::release() {
    if (!request_) return;
    auto request = request_;
    request_.reset();
    request->close();
}

void DailyLevelFileLoader::cancel() { release(); }

}  // namespace brindlecove::zkgamewrapper
