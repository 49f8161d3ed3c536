// The transfers of one runtime on a libcurl multi handle, driven by the loop's pump hook.
#pragma once

#include <curl/curl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rt/net/URLLoader.h"

namespace rt {

class Runtime;

namespace net {

enum class Kind { Http, File, Refused };

struct Transfer {
    ~Transfer();
    uint64_t id = 0;
    Kind kind = Kind::Http;
    std::shared_ptr<URLLoader> loader;  // a loader in flight stays alive until its last event
    std::string url;
    std::string shownUrl;  // without query or credentials: what error texts and logs may show
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string received;
    std::vector<URLRequestHeader> responseHeaders;
    std::string filePath;
    std::string refusal;  // Refused: the security error's text
    char errorBuffer[CURL_ERROR_SIZE] = {};
    URLRequest request;          // kept for following a redirect by hand
    size_t maxBytes = 0;         // the reply's bound
    size_t claimedBytes = 0;     // what a Content-Length past the bound said
    bool overLimit = false;
    bool ownHeaders = false;     // carries headers of its own: never sent to another host
    int redirects = 0;
    std::string refusedRedirect;  // the other host a redirect led to, not followed
    bool openSent = false;
    double reported = -1;
    bool done = false;
    CURLcode result = CURLE_OK;
};

}  // namespace net

/// One per runtime, made on the first load; lives as long as the runtime's pump hook.
class NetworkPump {
public:
    static std::shared_ptr<NetworkPump> forCurrent(bool create);
    explicit NetworkPump(Runtime& runtime);
    ~NetworkPump();
    NetworkPump(const NetworkPump&) = delete;
    NetworkPump& operator=(const NetworkPump&) = delete;

    std::shared_ptr<net::Transfer> start(const std::shared_ptr<URLLoader>& loader, const URLRequest& request);
    void cancel(const std::shared_ptr<net::Transfer>& transfer);
    void pump();
    void wait(int maxMs);
    size_t active() const { return transfers_.size(); }

private:
    void setUpHttp(net::Transfer& t, const URLRequest& request);
    /// Follows a redirect of a request with headers of its own: on to the same host, or refused.
    /// True when the transfer goes on (and so says nothing yet).
    bool followRedirect(net::Transfer& t, long status);
    /// `folder` empty: a "file:" address; else a path relative to that folder.
    void deliver(const std::shared_ptr<net::Transfer>& t);
    void finish(const std::shared_ptr<net::Transfer>& t);
    void detach(net::Transfer& t);

    Runtime& runtime_;
    CURLM* multi_ = nullptr;
    std::map<uint64_t, std::shared_ptr<net::Transfer>> transfers_;
    uint64_t nextId_ = 1;
};

}  // namespace rt
