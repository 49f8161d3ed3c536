// One file of the daily-level list, fetched into the storage folder with its version marker.
#pragma once

#include <memory>
#include <string>

namespace rt {
class URLLoader;
class ErrorEvent;
class ProgressEvent;
}  // namespace rt

namespace brindlecove::zkgamewrapper {

/// Downloads one listed file. Only a whole body is kept: one shorter or longer than the list's
/// `size` (when that is above 0), or one that is a code module, is not stored and neither is its
/// marker, so the next start fetches it again. The data file and then its marker (name + ".md5",
/// the list's version text) are written atomically through the runtime's confined file store.
///   auto file = std::make_shared<DailyLevelFileLoader>("lgr_sceneData.xml", "v7", 5120);
///   file->startDownload(base + "lgr_sceneData.xml", "lgr_sceneData.xml");
class DailyLevelFileLoader : public std::enable_shared_from_this<DailyLevelFileLoader> {
public:
    DailyLevelFileLoader(std::string name, std::string md5, int size);
    ~DailyLevelFileLoader();

    /// Nothing when already downloading. `localFile` is the file's name in the storage folder.
    void startDownload(const std::string& address, const std::string& localFile);
    /// Drops the request (its handlers detached, the transfer closed); no flag changes.
    void cancel();

    const std::string& name() const { return name_; }
    const std::string& md5() const { return md5_; }
    int size() const { return size_; }
    const std::string& remotePath() const { return remotePath_; }
    bool downloading() const { return downloading_; }
    bool complete() const { return complete_; }
    double progress() const { return progress_; }

    /// The share done after a progress notice: loaded over the announced total, or over the
    /// list's size when the server announces none; unchanged when neither is known.
    static double progressOf(double loaded, double total, int size, double previous);

private:
    void onProgress(rt::ProgressEvent& event);
    void onComplete();
    void onFailed(rt::ErrorEvent& error);
    void fail(const std::string& why);
    void release();

    std::string name_, md5_;
    int size_ = 0;
    std::string remotePath_;
    std::string localFile_;
    bool complete_ = false;
    bool downloading_ = false;
    double progress_ = 0;
    std::shared_ptr<rt::URLLoader> request_;
};

}  // namespace brindlecove::zkgamewrapper
