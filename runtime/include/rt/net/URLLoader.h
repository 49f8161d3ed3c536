// Loads an address as text, bytes or variables; the answer arrives as events on the loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rt/core/EventDispatcher.h"
#include "rt/net/URLRequest.h"

namespace rt {

enum class URLLoaderDataFormat { Text, Binary, Variables };

namespace net {
struct Transfer;
}

/// http and https go through libcurl, pumped by the runtime's loop; "file:" addresses, "app:/" and
/// relative paths (the application folder) and "app-storage:/" (the storage folder) go through the
/// same events. Nothing is delivered inside `load`.
/// Events: "open", "progress" (ProgressEvent), "httpStatus" (HTTPStatusEvent), then "complete", or
/// "ioError" (refused, reset, timed out, HTTP >= 400) or "securityError" (another scheme, a refused
/// certificate, a file outside the application and storage folders), both ErrorEvent.
///   auto loader = rt::URLLoader::create();
///   loader->addEventListener(rt::Event::COMPLETE, [loader](rt::Event&) { use(loader->data()); });
///   loader->load(rt::URLRequest(base + "/api/network?c=1"));
/// A loader in flight keeps itself alive until its last event; `close` cancels and removes every listener.
class URLLoader : public EventDispatcher {
public:
    static std::shared_ptr<URLLoader> create(URLLoaderDataFormat format = URLLoaderDataFormat::Text);
    explicit URLLoader(URLLoaderDataFormat format = URLLoaderDataFormat::Text);
    ~URLLoader() override;

    URLLoaderDataFormat dataFormat() const { return format_; }
    void setDataFormat(URLLoaderDataFormat format) { format_ = format; }

    /// Starts a transfer (an earlier one of this loader is cancelled). The method is read in any
    /// letter case. Raises rt::Error when the runtime is missing or the method is not an HTTP one;
    /// every other failure arrives as an event.
    void load(const URLRequest& request);
    /// Cancels the transfer and detaches every listener.
    void close();
    bool loading() const;

    /// Text (Text and Binary formats: the bytes as they came) or a URLVariables object.
    const Value& data() const { return data_; }
    /// The raw bytes of the reply.
    const std::string& bytes() const { return bytes_; }
    double bytesLoaded() const { return bytesLoaded_; }
    double bytesTotal() const { return bytesTotal_; }
    int status() const { return status_; }
    std::string className() const override { return "URLLoader"; }

    /// Waits up to `maxMs` for network activity of the current runtime's transfers (for a backend's
    /// idle wait and for tests). Returns at once when nothing is in flight.
    static void waitForNetwork(int maxMs);
    /// Transfers in flight in the current runtime.
    static size_t activeTransfers();

private:
    friend class NetworkPump;
    URLLoaderDataFormat format_;
    std::weak_ptr<net::Transfer> transfer_;
    Value data_;
    std::string bytes_;
    double bytesLoaded_ = 0;
    double bytesTotal_ = 0;
    int status_ = 0;
};

}  // namespace rt
