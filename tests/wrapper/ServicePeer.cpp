/*
 * Runs a real HTTP server on a thread of its own, so a client under test goes through its whole
 * network path. Each request is recorded, takes at most one queued fault, and is then answered
 * from the body stored for its path. The server's threads and the test's thread share this state
 * under one mutex, and a condition variable keeps held answers waiting. Meanwhile the test's
 * thread drives the client's loop with `pumpUntil`.
 */
#include "ServicePeer.h"

#include "rt/core/Runtime.h"
#include "rt/net/URLLoader.h"

namespace testsupport {

// A pair that is absent and one sent with an empty value both read as an empty string; `hasParam`
// tells them apart.
std::string ServicePeer::Request::param(const std::string& name) const {
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string ServicePeer::Request::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

ServicePeer::ServicePeer() {
    replies_ = {
        {"/",
         R"({"subObjects":{"shared":"from-service"},"serverSettings":{"mode":"on"},"packageNames":["com.a","com.b"]})"},
        {"/event", R"({"subObjects":{}})"},
        {"/api/logStat", R"({"result":"ok"})"},
        {"/api/subscribe", R"({"result":"ok"})"},
        {"/api/loginFromDevice", R"({"auth_hash":"tok-5f3a9c","username":"Player7","device_id":"dev-1"})"},
        {"/api/balance", R"([{"currency_id":"gold","amount":120},{"currency_id":"gems","amount":3}])"},
        {"/api/grantCurrency", R"({"error":null,"result":"granted"})"},
        {"/api/spendCurrency", R"({"error":null,"result":"spent"})"},
        {"/api/getInstalledApps", R"([{"app_id":"com.brindlecove.one"}])"},
        {"/api/grantAppInstall",
         R"({"apps":[{"app_id":"com.brindlecove.one"},{"app_id":"com.brindlecove.sample"}],"balance":[{"currency_id":"gold","amount":170}]})"},
        {"/api/getCurrencySchemas", R"([{"currency":"gold","prefix":"$","suffix":" gold"}])"},
    };
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    // Binding before the thread starts fixes the port, so `base` gives a usable address as soon as
    // the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the thread runs its loop would be lost, and the join would never end.
    while (!server_.is_running()) std::this_thread::yield();
}

ServicePeer::~ServicePeer() {
    // Held handlers must be let go first: one still waiting would keep the server's loop from
    // ending, and the join would hang.
    release();
    server_.stop();
    thread_.join();
}

void ServicePeer::reply(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(body);
}

void ServicePeer::next(Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void ServicePeer::next(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    pathFaults_[path].push_back(fault);
}

void ServicePeer::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag stays set after the waiters wake, and the next hold clears it, so a release
        // made early does not let a later hold through.
        releasing_ = true;
    }
    released_.notify_all();
}

std::vector<ServicePeer::Request> ServicePeer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

size_t ServicePeer::count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

void ServicePeer::handle(const httplib::Request& req, httplib::Response& res) {
    Fault fault = Fault::None;
    std::string body;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        Request seen{req.method, req.path, req.body, {}, {}};
        for (auto& [k, v] : req.params) seen.params.emplace(k, v);
        for (auto& [k, v] : req.headers) seen.headers.emplace(k, v);
        requests_.push_back(std::move(seen));
        // One fault is used up per request. With HttpError queued for any path and NotJson for /a,
        // a request for /a gets NotJson and the HttpError waits for the next request.
        if (auto own = pathFaults_.find(req.path); own != pathFaults_.end() && !own->second.empty()) {
            fault = own->second.front();
            own->second.pop_front();
        } else if (!faults_.empty()) {
            fault = faults_.front();
            faults_.pop_front();
        }
        // The body is chosen here, before any wait, so a held request answers with what was set
        // when it arrived, even if `reply` changes it meanwhile.
        auto it = replies_.find(req.path);
        body = it == replies_.end() ? R"({"error":"unknown method"})" : it->second;
        if (fault == Fault::HoldHalfway) releasing_ = false;
        if (fault == Fault::Hold) {
            releasing_ = false;
            released_.wait(lock, [this] { return releasing_; });
        }
    }
    switch (fault) {
        case Fault::NotJson:
            res.set_content("<html>Service Unavailable</html>", "text/html");
            return;
        case Fault::HttpError:
            res.status = 500;
            res.set_content(R"({"error":"internal"})", "application/json");
            return;
        case Fault::CutOff:
            // Promise more than is sent, then end the connection.
            res.set_content_provider(body.size() + 64, "application/json",
                                     [body](size_t, size_t, httplib::DataSink& sink) {
                                         // For the 15 bytes of {"result":"ok"} the header promises
                                         // 79, 7 are sent, and returning false ends the
                                         // connection.
                                         sink.write(body.data(), body.size() / 2);
                                         return false;
                                     });
            return;
        case Fault::HoldHalfway:
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The server calls again with the offset reached so far:
                                         // a 15-byte body goes out as 7 bytes, then 8 after the
                                         // wait.
                                         if (offset == 0) return sink.write(body.data(), body.size() / 2);
                                         std::unique_lock<std::mutex> lock(mutex_);
                                         released_.wait(lock, [this] { return releasing_; });
                                         lock.unlock();
                                         return sink.write(body.data() + offset, body.size() - offset);
                                     });
            return;
        default:
            res.set_content(body, "application/json");
    }
}

bool ServicePeer::pumpUntil(rt::Runtime& runtime, const std::function<bool()>& done) {
    // At 50 ms a round, the 400 rounds come to about 20 seconds of waiting; advancing by 0
    // delivers what has arrived without moving the runtime's clock.
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        rt::URLLoader::waitForNetwork(50);
        runtime.advance(0);
    }
    return done();
}

bool ServicePeer::waitForRequests(rt::Runtime& runtime, size_t n) {
    return pumpUntil(runtime, [&] { return count() >= n; });
}

}  // namespace testsupport
