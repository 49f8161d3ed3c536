#include "kmr/net/DeviceSharedObject.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "rt/core/TimerEvent.h"
#include "rt/core/Listen.h"
#include "rt/core/LoadOutcome.h"
#include "rt/core/Timer.h"
#include "rt/core/ClassState.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/json/Json.h"
#include "rt/net/URLLoader.h"
#include "rt/net/URLRequest.h"
#include "rt/storage/SharedObject.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"

namespace kmr::net {

using brindlecove::zkgamewrapper::DebugLog;

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::instance_;
static const rt::ClassReset resetInstance([] { DeviceSharedObject::resetInstance(); });

namespace {

// Records shared by every store of the same device id for the life of the program.
std::map<std::string, std::weak_ptr<rt::SharedObject>>& cache() {
    static rt::ClassState<std::map<std::string, std::weak_ptr<rt::SharedObject>>> c;
    return *c;
}

// True when the key was written here (or by a newer reply) after the request left.
bool changedSince(const rt::DynamicObject& record, const std::string& key,
                  const DeviceSharedObject::Snapshot& sentWith) {
    auto before = sentWith.find(key);
    bool present = record.has(key);
    if (before == sentWith.end()) return present;
    return !present || rt::toJson(record.get(key)) != before->second;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::prefetch(const std::string& kudi,
                                                                 const std::string& packageName,
                                                                 const std::string& context) {
    instance_ = create(kudi, packageName, context);
    return instance_;
}

DeviceSharedObject::DeviceSharedObject(std::string kudi, std::string packageName, std::string context)
    : kudi_(std::move(kudi)), packageName_(std::move(packageName)), context_(std::move(context)) {}

std::shared_ptr<DeviceSharedObject> DeviceSharedObject::create(const std::string& kudi,
                                                               const std::string& packageName,
                                                               const std::string& context) {
    auto store = std::make_shared<DeviceSharedObject>(kudi, packageName, context);
    if (auto shared = cache()[kudi].lock()) {
        store->local_ = shared;
        return store;
    }
    try {
        store->local_ = rt::SharedObject::getLocal("dso_" + kudi);
        cache()[kudi] = store->local_;
    } catch (const std::exception& e) {
        // A device id that is no valid store name still gets a record for this run.
        rt::logWarning("DeviceSharedObject", std::string("no local record: ") + e.what());
        store->memory_ = std::make_shared<rt::DynamicObject>();
    }
    store->fetch();
    return store;
}

DeviceSharedObject::~DeviceSharedObject() {
    if (timeout_) timeout_->stop();
}

std::shared_ptr<rt::DynamicObject> DeviceSharedObject::data() const {
    return local_ ? local_->data() : memory_;
}

void DeviceSharedObject::fetch() {
    timeout_ = rt::Timer::create(kTimeoutMs, 1);
    rt::listen(*timeout_, rt::TimerEvent::TIMER, this, "timedOut", [](DeviceSharedObject& self, rt::Event&) {
        DebugLog::textDebug("Manual Timeout triggered.  DSO if offline.");
        self.dsoOffline();
    });
    timeout_->start();
    if (context_ == "desktop") {
        dsoOffline();
        return;
    }
    request(rt::URLRequest::GET, "/", std::nullopt);
}

DeviceSharedObject::Snapshot DeviceSharedObject::snapshot() const {
    Snapshot out;
    auto record = data();
    if (!record) return out;
    for (auto& name : record->dynamicNames()) out[name] = rt::toJson(record->get(name));
    return out;
}

void DeviceSharedObject::request(const std::string& method, const std::string& path,
                                 const std::optional<std::string>& body) {
    using brindlecove::apis::PublisherService;
    using brindlecove::apis::PublisherServices;
    auto host = PublisherServices::baseAddress(PublisherService::DeviceStore);
    rt::URLRequest request(host.value_or("") + path);
    request.method = method;
    request.requestHeaders = {{"dso-kudi", kudi_}, {"dso-package", packageName_}, {"dso-ctx", context_}};
    if (body) request.setData(*body);
    logRequest(request);
    if (!host) {
        // Without a service address nothing is sent; a fetch then ends by its time-out.
        rt::logWarning("DeviceSharedObject", "no device-store host is set; the request is not sent");
        return;
    }
    auto loader = rt::URLLoader::create();
    auto sentWith = std::make_shared<Snapshot>(snapshot());
    rt::listenLoad(*loader, this, "reply",
                   {.complete =
                        [sentWith](DeviceSharedObject& self, rt::Event& e) {
                            if (auto l = std::dynamic_pointer_cast<rt::URLLoader>(e.target()))
                                self.handleReply(l->data().toString(), sentWith.get());
                        },
                    .failed =
                        [](DeviceSharedObject& self, rt::ErrorEvent& error) {
                            DebugLog::textDebug(error.type() == rt::ErrorEvent::IO_ERROR
                                                    ? "DSO: IO Error event:" + error.text
                                                    : "DSO: Security Error event:" + error.text);
                            self.dsoOffline();
                        }});
    loader->load(request);
}

void DeviceSharedObject::transmit() {
    auto record = data();
    auto body = std::make_shared<rt::DynamicObject>();
    for (auto& name : record->dynamicNames()) {
        // Server-owned keys ("s." and "s:") are never sent back.
        if (name.size() >= 2 && name[0] == 's' && (name[1] == '.' || name[1] == ':')) continue;
        body->set(name, record->get(name));
    }
    request(rt::URLRequest::POST, "/", rt::toJson(rt::Value(body)));
}

void DeviceSharedObject::setProperty(const std::string& name, const rt::Value& value) {
    data()->set(name, value);
    transmit();
}

void DeviceSharedObject::setDirty(const std::string&) { transmit(); }

void DeviceSharedObject::transmitEvent(const std::string& event, const rt::Value& eventData) {
    auto body = rt::DynamicObject::make({{"event", event}, {"data", eventData}});
    request(rt::URLRequest::POST, "/event", rt::toJson(rt::Value(body)));
}

std::optional<std::vector<std::string>> DeviceSharedObject::getPackageNames() const {
    auto list = data()->get("s:packageNames");
    if (!list.isList()) return std::nullopt;
    std::vector<std::string> out;
    for (auto& v : *list.asList()) out.push_back(v.toString());
    return out;
}

void DeviceSharedObject::close() {
    flush();
    if (!local_) return;
    // The record stays readable for this run; only its tie to local storage ends.
    memory_ = local_->data();
    local_.reset();
}

void DeviceSharedObject::connect(const rt::Value&, const rt::Value&) {
    throw rt::Error("connect() is unavailable for the DeviceSharedObject class");
}

void DeviceSharedObject::send(const rt::Args&) {
    throw rt::Error("send() is unavailable for the DeviceSharedObject class");
}

void DeviceSharedObject::logRequest(const rt::URLRequest& request) const {
    DebugLog::textDebug("|-----------------------");
    DebugLog::textDebug("| DUMPING DSO REQUEST");
    DebugLog::textDebug("|-----------------------");
    DebugLog::textDebug("| URI:     " + request.url);
    DebugLog::textDebug("| Method:  " + request.method);
    DebugLog::textDebug("| Headers: (" + std::to_string(request.requestHeaders.size()) + " total)");
    // The device id names the device: the log shows only its first characters.
    for (auto& h : request.requestHeaders)
        DebugLog::textDebug("|          " + h.name + ": " +
                            (h.name == "dso-kudi" ? rt::maskSecret(h.value) : h.value));
    DebugLog::textDebug("|-----------------------");
}

std::string DeviceSharedObject::flush(int minDiskSpace) {
    transmit();
    if (!local_) return "error: no local record";
    return local_->flush(minDiskSpace);
}

void DeviceSharedObject::handleReply(const std::string& text, const Snapshot* sentWith) {
    if (timeout_) timeout_->stop();
    auto record = data();
    try {
        std::string error;
        auto reply = rt::parseJson(text, &error);
        // The parser's message quotes the reply, which may hold player data: only the size is told.
        if (reply.isUndefined())
            throw rt::Error("reply is not JSON (" + std::to_string(text.size()) + " bytes)");
        auto subObjects = reply.get("subObjects");
        if (subObjects.isUndefined()) {
            // The reply itself may hold player data, so only its size is written.
            rt::logDebug("DeviceSharedObject",
                         "API Error: reply without subObjects (" + std::to_string(text.size()) + " bytes)");
            return;
        }
        auto members = subObjects.asObject();
        if (!members) throw rt::Error("subObjects is not an object");
        for (auto& name : members->dynamicNames()) {
            if (sentWith && changedSince(*record, name, *sentWith)) continue;
            record->set(name, members->get(name));
        }
        if (auto settings = reply.get("serverSettings").asObject()) {
            for (auto& name : settings->dynamicNames()) record->set("s." + name, settings->get(name));
        }
        rt::List names;
        auto packages = reply.get("packageNames");
        if (packages.isList()) {
            for (auto& p : *packages.asList()) names.emplace_back(p.toString());
        }
        record->set("s:packageNames", rt::Value(std::move(names)));
        synced_ = true;
        if (local_) local_->flush();
    } catch (const std::exception& e) {
        // A reply that could not be read is no sync: listeners would act on a record the service
        // never confirmed. The store has no readable copy of the service's, so it is offline.
        rt::logDebug("DeviceSharedObject", std::string("Error:") + e.what());
        dsoOffline();
        return;
    }
    dispatchEvent(EVENT_SYNCED);
}

rt::Value DeviceSharedObject::getServerSetting(const std::string& name) const {
    return data()->get("s." + name);
}

void DeviceSharedObject::dsoOffline() {
    if (offline_) return;
    if (timeout_) timeout_->stop();
    offline_ = true;
    dispatchEvent(EVENT_OFFLINE);
}

std::string DeviceSharedObject::loggable(const std::string& key, const std::string& value) {
    auto k = lower(key);
    for (const char* word : {"token", "secret", "key", "pass", "auth", "mail", "hash", "session"}) {
        if (k.find(word) != std::string::npos) return rt::maskSecret(value);
    }
    if (value.find('@') != std::string::npos) return rt::maskSecret(value);
    // Long unbroken runs of letters and digits are taken for tokens.
    // Each item of a list (joined by ",") is looked at on its own.
    auto looksLikeToken = [](std::string_view v) {
        bool letters = false, digits = false, plain = v.size() >= 24;
        for (unsigned char c : v) {
            if (std::isalpha(c))
                letters = true;
            else if (std::isdigit(c))
                digits = true;
            else if (c != '-' && c != '_' && c != '.' && c != '+' && c != '/' && c != '=')
                plain = false;
        }
        return plain && letters && digits;
    };
    std::string_view rest = value;
    while (true) {
        auto comma = rest.find(',');
        if (looksLikeToken(rest.substr(0, comma))) return rt::maskSecret(value);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return value;
}

void DeviceSharedObject::dump() const {
    DebugLog::textDebug("Dump--------------");
    auto record = data();
    if (!record) {
        DebugLog::textDebug("No local record to dump.");
        return;
    }
    for (auto& name : record->dynamicNames()) {
        DebugLog::textDebug(name + ": " + loggable(name, record->get(name).toString()));
    }
}

}  // namespace kmr::net
