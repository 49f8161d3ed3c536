// A stand-in for the publisher's services on 127.0.0.1, for tests that start it themselves.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rt {
class Runtime;
}

namespace testsupport {

/// Answers the device store ("/", "/event") and the statistics and coin services ("/api/<method>")
/// with replies of the form the clients read, and misbehaves on demand, one request at a time:
///   ServicePeer peer;                     // listening on a free port of 127.0.0.1
///   peer.next(ServicePeer::Fault::NotJson);
///   peer.reply("/api/balance", R"([{"currency_id":"gold","amount":5}])");
///   ... point the descriptor's service settings at peer.base() ...
class ServicePeer {
public:
    enum class Fault {
        None,
        NotJson,    // a reply body that is no JSON
        HttpError,  // status 500
        CutOff,     // the connection ends inside the body
        Hold,       // no answer until `release` (a slow service, or an older request's late reply)
        HoldHalfway,  // the first half of the body at once, the rest after `release` (a slow download)
    };
    struct Request {
        std::string method, path, body;
        std::multimap<std::string, std::string> params;
        std::multimap<std::string, std::string, httplib::detail::ci> headers;
        std::string param(const std::string& name) const;
        std::string header(const std::string& name) const;
        bool hasParam(const std::string& name) const { return params.count(name) != 0; }
    };

    ServicePeer();
    ~ServicePeer();
    ServicePeer(const ServicePeer&) = delete;
    ServicePeer& operator=(const ServicePeer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// The body of every later answer to this path (the defaults follow the services' forms).
    void reply(const std::string& path, std::string body);
    /// The next request that arrives meets this fault; several queue up in order.
    void next(Fault fault);
    /// The next request for this path meets this fault, whatever arrives before it (these come
    /// before the ones of `next`).
    void next(const std::string& path, Fault fault);
    /// Lets every held request answer.
    void release();

    std::vector<Request> requests() const;
    size_t count() const;
    /// Runs the runtime's loop until `count()` reaches n or the loop went idle for long; true when it did.
    bool waitForRequests(rt::Runtime& runtime, size_t n);
    /// Runs the loop until `done` holds (bounded; never sleeps, waits only on the network).
    static bool pumpUntil(rt::Runtime& runtime, const std::function<bool()>& done);

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releasing_ = false;
    std::deque<Fault> faults_;
    std::map<std::string, std::deque<Fault>> pathFaults_;
    std::map<std::string, std::string> replies_;
    std::vector<Request> requests_;
};

}  // namespace testsupport
