// What to fetch: address, method, headers in order and an optional body.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class URLVariables;

struct URLRequestHeader {
    std::string name;
    std::string value;
};

/// A request for URLLoader. A GET with data sends it as the query; a POST sends it as the body.
///   rt::URLRequest req(base + "/api/logInstall");
///   req.method = rt::URLRequest::POST;
///   req.setData(rt::URLVariables::make({{"id", appId}}));
class URLRequest {
public:
    static constexpr const char* GET = "GET";
    static constexpr const char* POST = "POST";

    URLRequest() = default;
    explicit URLRequest(std::string url) : url(std::move(url)) {}

    std::string url;
    std::string method = GET;
    /// Sent in this order, after the content type.
    std::vector<URLRequestHeader> requestHeaders;
    /// Empty: form encoding for text and variables, application/octet-stream for bytes.
    std::string contentType;
    /// Milliseconds before the transfer gives up with an IO error; 0 waits as long as the peer talks.
    double idleTimeout = 0;
    /// A service's reply is small; a module or pack download is larger. A reply past its bound ends the
    /// request with an IO error (and a log line saying the size), never taking more memory.
    static constexpr size_t kServiceReplyBytes = size_t{8} << 20;
    static constexpr size_t kModuleReplyBytes = size_t{256} << 20;
    size_t maxReplyBytes = kServiceReplyBytes;

    void setData(std::string text);
    void setData(std::shared_ptr<URLVariables> variables);
    void setBinaryData(std::string bytes);
    void clearData();
    bool hasData() const { return kind_ != Body::None; }
    bool isBinary() const { return kind_ == Body::Binary; }
    const std::shared_ptr<URLVariables>& variables() const { return variables_; }
    /// The body or query text as it goes out (variables form-encoded).
    std::string encodedData() const;
    /// The content type that goes with a body.
    std::string effectiveContentType() const;

private:
    enum class Body { None, Text, Variables, Binary };
    Body kind_ = Body::None;
    std::string bytes_;
    std::shared_ptr<URLVariables> variables_;
};

}  // namespace rt
