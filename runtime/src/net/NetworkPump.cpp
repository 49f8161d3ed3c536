// libcurl's multi interface pumped by the loop; every event reaches the loader on the main thread.
#include "NetworkPump.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "ShownUrl.h"
#include "rt/storage/Files.h"
#include "rt/core/Error.h"
#include "rt/storage/Address.h"
#include "rt/net/HTTPStatusEvent.h"
#include "rt/util/Links.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/storage/SharedObject.h"
#include "rt/net/URLVariables.h"
#include "rt/core/UrlEncoding.h"

namespace fs = std::filesystem;

namespace rt {
namespace {

// Bounds both ways of following: libcurl takes it as its own limit, and followRedirect counts
// against it by hand.
constexpr int kMaxRedirects = 10;

// The map holds weak pointers, so it does not keep a pump alive; the runtime's hook does. An entry
// can outlive its pump, so lock() has to be checked before use.
std::map<Runtime*, std::weak_ptr<NetworkPump>>& pumps() {
    static std::map<Runtime*, std::weak_ptr<NetworkPump>> m;
    return m;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    // Each chunk is checked before it is appended, so received stays within maxBytes and the
    // unsigned subtraction below cannot wrap. With a bound of 10 and 8 bytes held, a chunk of 2 is
    // taken and a chunk of 3 ends the transfer.
    auto* t = static_cast<net::Transfer*>(user);
    // A reply past its bound ends the transfer here (a short count makes curl stop).
    if (size * count > t->maxBytes - t->received.size()) {
        t->overLimit = true;
        return 0;
    }
    t->received.append(data, size * count);
    return size * count;
}

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool sameNameAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<net::Transfer*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each reply of a redirect chain starts again with its status line.
    if (line.starts_with("HTTP/")) {
        t->responseHeaders.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view name = line.substr(0, colon), value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        // A declared length past the bound ends the transfer before any of the body comes.
        if (sameNameAnyCase(name, "content-length")) {
            unsigned long long length = 0;
            // With a bound of 10, a length of 12 sets claimedBytes to 12 and stops the transfer. A
            // value that does not parse, or does not fit the integer, passes here and is left to
            // the count in onBody.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec == std::errc() && length > t->maxBytes) {
                t->overLimit = true;
                t->claimedBytes = static_cast<size_t>(std::min<unsigned long long>(length, SIZE_MAX));
                return 0;
            }
        }
        t->responseHeaders.push_back({std::string(name), std::string(value)});
    }
    return size * count;
}

/// "scheme://host:port" of an address (the port filled in), lower case; empty when it cannot be read.
std::string originOf(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string out;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        // Filling in the default port makes an https host with no port and the same host with :443
        // give the same text, so followRedirect can compare origins as plain strings. A part that
        // cannot be read leaves its pointer null, which curl_free accepts.
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            out = std::string(scheme) + "://" + host + ":" + port;
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names are held to a stricter rule than values: a value may be empty or contain spaces, colons
// and non-ASCII bytes, a name may not.
bool validHeader(const URLRequestHeader& h) {
    if (h.name.empty()) return false;
    for (unsigned char c : h.name)
        if (c <= 0x20 || c == ':' || c >= 0x7f) return false;
    for (unsigned char c : h.value)
        if (c == '\r' || c == '\n' || c == 0) return false;
    return true;
}

}  // namespace

namespace net {
Transfer::~Transfer() {
    // cancel, finish and the pump's destructor detach the handle first, so easy is normally null
    // by now. The header list goes after the handle that refers to it.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
}
}  // namespace net

// load() passes true and gets a pump made on demand. Closing, waiting and counting pass false and
// get null when there is no runtime or no pump, so they do not create one just to find it idle.
std::shared_ptr<NetworkPump> NetworkPump::forCurrent(bool create) {
    Runtime* runtime = create ? &Runtime::current() : Runtime::currentOrNull();
    if (!runtime) return nullptr;
    auto& map = pumps();
    if (auto existing = map[runtime].lock()) return existing;
    if (!create) return nullptr;
    // Clears the entries of pumps that have ended, along with the empty one that map[runtime]
    // above may just have inserted; the new pump is stored below.
    std::erase_if(map, [](const auto& entry) { return entry.second.expired(); });
    auto pump = std::make_shared<NetworkPump>(*runtime);
    // The hook owns the pump: both end with the runtime.
    runtime->addPumpHook([pump] { pump->pump(); });
    map[runtime] = pump;
    return pump;
}

NetworkPump::NetworkPump(Runtime& runtime) : runtime_(runtime) {
    globalInit();
    multi_ = curl_multi_init();
}

NetworkPump::~NetworkPump() {
    // The easy handles must leave the multi handle before it is cleaned up. Loaders still in
    // flight get no event.
    for (auto& [id, t] : transfers_) detach(*t);
    transfers_.clear();
    curl_multi_cleanup(multi_);
}

// Removes the handle from the multi before cleaning it up, the order libcurl requires. The null
// check lets file and refused transfers, which have no handle, take the same path. The header list
// and body stay with the transfer.
void NetworkPump::detach(net::Transfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
}

// Sends no event itself: file and refused transfers are marked done here and wait for pump(), so a
// caller can still add listeners after load() returns.
std::shared_ptr<net::Transfer> NetworkPump::start(const std::shared_ptr<URLLoader>& loader,
                                                  const URLRequest& request) {
    auto t = std::make_shared<net::Transfer>();
    t->id = nextId_++;
    t->loader = loader;
    t->url = request.url;
    t->request = request;
    t->maxBytes = request.maxReplyBytes;
    std::string scheme = urlScheme(request.url);
    Address where = resolveAddress(request.url);
    if (where.kind == Address::Kind::Remote) {
        // The data of a GET travels in the query: "/a" with "x=1" becomes "/a?x=1", and "/a?b=2"
        // becomes "/a?b=2&x=1".
        if (request.hasData() && request.method == URLRequest::GET && !request.isBinary()) {
            std::string query = request.encodedData();
            if (!query.empty()) t->url += (t->url.find('?') == std::string::npos ? "?" : "&") + query;
        }
        t->shownUrl = net::shownUrl(t->url);
        setUpHttp(*t, request);
    } else if (where.isFile()) {
        t->shownUrl = net::shownUrl(t->url);
        t->kind = net::Kind::File;
        t->done = true;
        t->filePath = where.path;
    } else {
        // An address of another scheme is shown by its scheme only: the rest may be anything.
        bool local = scheme.empty() || scheme == "app" || scheme == "app-storage" || scheme == "file";
        t->shownUrl = local ? net::shownUrl(t->url) : scheme.empty() ? "(malformed address)" : scheme + ":";
        t->kind = net::Kind::Refused;
        t->refusal = "Error #2048: Security sandbox violation: " + t->shownUrl + " (" + where.reason + ").";
        t->done = true;
    }
    logDebug("net", std::string(request.method) + " " + t->shownUrl);
    // The map owns the transfer and the transfer owns its loader, while the loader points back
    // weakly, so no cycle is left once the entry is erased.
    transfers_[t->id] = t;
    return t;
}

// Runs at the start and again for each redirect followed by hand. It expects t.url to be set and
// t.easy and t.headers to be null, since it overwrites the one and appends to the other.
void NetworkPump::setUpHttp(net::Transfer& t, const URLRequest& request) {
    CURL* e = curl_easy_init();
    t.easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // The handle keeps the raw address of the transfer here and in the callbacks, so the Transfer
    // must neither move nor die before detach has run.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Headers of the request's own (the device id, package, context, tokens) are meant for its host
    // alone, and libcurl sends them on to wherever a redirect leads: such a request follows its
    // redirects by hand, to its own host only. The others are followed by libcurl. Either way a
    // POST stays a POST.
    t.ownHeaders = false;
    // Content-Type does not count as a header of the request's own: a request with just that one
    // still leaves its redirects to libcurl.
    for (const auto& h : request.requestHeaders) t.ownHeaders = t.ownHeaders || !sameNameAnyCase(h.name, "content-type");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, t.ownHeaders ? 0L : 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(e, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
    // A redirect never leads to another scheme (file:, ftp:, ...).
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    if (request.idleTimeout > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.idleTimeout));

    bool sendsBody = request.method != URLRequest::GET && request.method != std::string("HEAD");
    if (sendsBody) {
        t.body = request.encodedData();
        if (request.method == URLRequest::POST) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        } else {
            // CURLOPT_POSTFIELDS below makes libcurl prepare a POST; this replaces the verb on the
            // wire, with PUT for instance.
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // libcurl does not copy these bytes, so t.body must stay unchanged while the handle lives.
        // The explicit size lets a binary body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        bool ownType = false;
        for (const auto& h : request.requestHeaders) {
            std::string n = h.name;
            for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ownType = ownType || n == "content-type";
        }
        // The default type is added when the request names none; otherwise the request would carry
        // two Content-Type lines.
        if (!ownType)
            t.headers =
                curl_slist_append(t.headers, ("Content-Type: " + request.effectiveContentType()).c_str());
    } else {
        if (request.method == std::string("HEAD")) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& h : request.requestHeaders) {
        // A line break in a header would let a value add headers or a body of its own.
        if (!validHeader(h)) {
            logWarning("net", "dropped a malformed request header for " + t.shownUrl);
            continue;
        }
        t.headers = curl_slist_append(t.headers, (h.name + ": " + h.value).c_str());
    }
    // A header without a value makes libcurl leave out its own "Expect: 100-continue", so larger
    // bodies are not held back for an interim reply.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    curl_multi_add_handle(multi_, e);
}

// Sends no event. Null is ignored, and so is a transfer that has ended, because its id has left
// the map. The loader's own pointer is left for the caller to reset or replace.
void NetworkPump::cancel(const std::shared_ptr<net::Transfer>& t) {
    if (!t) return;
    auto it = transfers_.find(t->id);
    if (it == transfers_.end()) return;
    detach(*t);
    transfers_.erase(it);
}

// Sleeps until a socket has activity or maxMs has passed, and delivers nothing; that is left to
// pump(). It returns at once when some transfer already has an event due, which network activity
// would not announce.
void NetworkPump::wait(int maxMs) {
    if (transfers_.empty()) return;
    for (auto& [id, t] : transfers_)
        if (t->done || !t->openSent || t->kind != net::Kind::Http) return;  // something to deliver already
    curl_multi_poll(multi_, nullptr, 0, maxMs, nullptr);
}

void NetworkPump::pump() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    // Finished handles are just marked here. They are removed later, in deliver, after the message
    // queue has been read, because removing a handle invalidates its message.
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        net::Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
        if (raw) {
            raw->done = true;
            raw->result = msg->data.result;
        }
    }
    // Listeners may start or cancel transfers during delivery, which changes transfers_. The loop
    // therefore walks a copy of the ids and looks each one up again; a transfer started meanwhile
    // waits for the next pump().
    std::vector<uint64_t> ids;
    for (auto& [id, t] : transfers_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        // This copy keeps the transfer alive while deliver erases it from the map.
        auto t = it->second;
        runtime_.guard("network", [&] { deliver(t); });
    }
}

// Runs on every pump for each transfer, sending whatever is new: OPEN once, PROGRESS when bytes
// have come, and at the end the status and one of COMPLETE or an error. A refused transfer gets
// the security error alone.
void NetworkPump::deliver(const std::shared_ptr<net::Transfer>& t) {
    auto loader = t->loader;
    // A listener may close the loader or start another load on it: then this transfer says no more.
    auto current = [&] { return transfers_.count(t->id) && loader->transfer_.lock() == t; };
    if (t->kind == net::Kind::Refused || (t->kind == net::Kind::File && !t->refusal.empty())) {
        finish(t);
        ErrorEvent e(ErrorEvent::SECURITY_ERROR, t->refusal, errors::kSecurityError);
        loader->dispatchEvent(e);
        return;
    }
    // A file of the application or storage folder may be a module (the game itself): it has the
    // download's bound at least.
    if (t->kind == net::Kind::File &&
        !readFile(t->filePath, t->received, std::max(t->maxBytes, URLRequest::kModuleReplyBytes)))
        t->result = CURLE_READ_ERROR;
    // A file that could not be read still sends OPEN first; its error follows at the end, as with
    // a failed request.
    if (!t->openSent) {
        t->openSent = true;
        loader->dispatchEvent(Event::OPEN);
        if (!current()) return;
    }
    double total = 0;
    if (t->easy) {
        curl_off_t length = -1;
        curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        total = length > 0 ? static_cast<double>(length) : 0;
    } else {
        total = static_cast<double>(t->received.size());
    }
    auto loaded = static_cast<double>(t->received.size());
    loader->bytesLoaded_ = loaded;
    // An unknown length counts as 0 until the end, then as what arrived: 500 bytes without a
    // Content-Length report a total of 0 while loading and 500 when done.
    loader->bytesTotal_ = std::max(total, t->done ? loaded : 0.0);
    // An event goes out when more has arrived than was last reported, so idle pumps are silent and
    // an empty reply sends no progress.
    if (loaded > t->reported && loaded > 0) {
        t->reported = loaded;
        ProgressEvent p(ProgressEvent::PROGRESS, loader->bytesLoaded_, loader->bytesTotal_);
        loader->dispatchEvent(p);
        if (!current()) return;
    }
    if (!t->done) return;

    long status = 0;
    std::string effective = t->url;
    if (t->easy) {
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // True means the same transfer has set out again, so the 3xx reply is not shown to the
        // loader.
        if (followRedirect(*t, status)) return;
        char* eff = nullptr;
        curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &eff);
        // The string belongs to the easy handle, so it is copied before finish cleans that up.
        if (eff) effective = eff;
    }
    // Ending the transfer before the last events leaves loader->transfer_ empty, so a listener can
    // start a new load at once and the check after the status event can recognise it.
    finish(t);
    loader->status_ = static_cast<int>(status);
    // The body is stored before success is decided, so the text of an error reply such as a 404 is
    // there for listeners too.
    loader->bytes_ = std::move(t->received);
    loader->data_ = Value(loader->bytes_);

    if (t->kind == net::Kind::Http) {
        // Also sent when no reply came at all, for example on a failed connection; the status is
        // then 0.
        HTTPStatusEvent s(static_cast<int>(status), t->responseHeaders, effective);
        loader->dispatchEvent(s);
        if (loader->transfer_.lock()) return;  // a listener started a new load
    }
    std::string failure;
    bool security = false;
    if (t->overLimit) {
        std::string size = t->claimedBytes ? std::to_string(t->claimedBytes) + " bytes" : "more than that";
        logWarning("net", "the reply from " + t->shownUrl + " is over its bound of " + std::to_string(t->maxBytes) +
                              " bytes (" + size + "); the request ends");
        failure = "reply larger than " + std::to_string(t->maxBytes) + " bytes";
    } else if (!t->refusedRedirect.empty()) {
        logWarning("net", t->shownUrl + " redirects to another host (" + t->refusedRedirect +
                              "); not followed: the request carries headers meant for its own host");
        failure = "redirect to another host not followed";
    }
    // A failure already described above skips the curl result, which for an oversized reply would
    // merely report the write that onBody or onHeader stopped.
    switch (failure.empty() ? t->result : CURLE_OK) {
        case CURLE_OK:
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_UNSUPPORTED_PROTOCOL:
            security = true;
            [[fallthrough]];
        default:
            failure = t->kind == net::Kind::File ? "cannot read file" : curl_easy_strerror(t->result);
    }
    // A 404 that arrived intact has the result CURLE_OK, so the status has to be tested as well. A
    // 3xx that was not followed falls below 400 and, unless it was refused, completes normally.
    if (!failure.empty() || status >= 400) {
        if (failure.empty()) failure = "HTTP status " + std::to_string(status);
        bool ours = t->overLimit || !t->refusedRedirect.empty();
        std::string detail = t->errorBuffer[0] && !ours ? std::string(t->errorBuffer) : failure;
        // The curl detail may repeat the address with its query; keep only the plain description.
        if (detail.find('?') != std::string::npos) detail = failure;
        if (security) {
            ErrorEvent e(ErrorEvent::SECURITY_ERROR,
                         "Error #2048: Security sandbox violation: " + t->shownUrl + " (" + detail + ")",
                         errors::kSecurityError);
            loader->dispatchEvent(e);
        } else {
            ErrorEvent e(ErrorEvent::IO_ERROR,
                         "Error #2032: Stream Error. URL: " + t->shownUrl + " (" + detail + ")",
                         errors::kIOError);
            loader->dispatchEvent(e);
        }
        return;
    }
    if (loader->format_ == URLLoaderDataFormat::Variables) {
        auto vars = std::make_shared<URLVariables>();
        try {
            // A body that is not name/value pairs ends in an IO error with decode's own error
            // number, in place of COMPLETE.
            vars->decode(loader->bytes_);
        } catch (const Error& err) {
            ErrorEvent e(ErrorEvent::IO_ERROR, err.message() + " URL: " + t->shownUrl, err.errorID());
            loader->dispatchEvent(e);
            return;
        }
        loader->data_ = Value(vars);
    }
    loader->dispatchEvent(Event::COMPLETE);
}

bool NetworkPump::followRedirect(net::Transfer& t, long status) {
    // Without headers of its own the request was followed by libcurl, and the reply here is
    // already the last one.
    if (!t.ownHeaders || t.result != CURLE_OK || t.overLimit) return false;
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308) return false;
    char* location = nullptr;
    // libcurl gives the target as an absolute address, even for a relative Location; null means
    // there was none, and the 3xx is then the answer.
    curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location) return false;
    std::string next = location;
    std::string from = originOf(t.url), to = originOf(next);
    // A change of scheme or port counts as another host too: from https to http on the same name
    // is refused. The test for an empty origin keeps two unreadable addresses from passing as
    // equal.
    if (from.empty() || to != from) {
        t.refusedRedirect = to.empty() ? "an unreadable address" : net::shownUrl(to);
        return false;
    }
    // With a limit of 10, redirects 0 to 9 are followed and the eleventh is not.
    if (t.redirects >= kMaxRedirects) return false;  // the 3xx itself is then the answer
    // The same request again, at the new address of the same host.
    detach(t);
    // The old handle is gone, so its list can be freed. setUpHttp appends to t.headers, and a list
    // left in place would send each header twice.
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
    ++t.redirects;
    // The new address is used as it came: the GET data that start() put in the query is not added
    // again. openSent stays set, so OPEN is not repeated.
    t.url = next;
    t.shownUrl = net::shownUrl(next);
    t.received.clear();
    t.responseHeaders.clear();
    t.errorBuffer[0] = 0;
    t.done = false;
    t.result = CURLE_OK;
    setUpHttp(t, t.request);
    return true;
}

void NetworkPump::finish(const std::shared_ptr<net::Transfer>& t) {
    detach(*t);
    transfers_.erase(t->id);
    // The loader may already point to a newer transfer, which must not be dropped here.
    if (t->loader->transfer_.lock() == t) t->loader->transfer_.reset();
}

}  // namespace rt
