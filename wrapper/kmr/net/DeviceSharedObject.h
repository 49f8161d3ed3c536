// The device-wide key-value record, kept locally and synchronised with the device-store service.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apis/PublisherServices.h"
#include "rt/core/Timer.h"
#include "rt/core/EventDispatcher.h"
#include "rt/core/Object.h"

namespace rt {
class SharedObject;
class Timer;
class URLRequest;
}  // namespace rt

namespace kmr::net {

/// One record per device id. `prefetch` makes the run's store and fetches the service's copy:
/// "dso_synced" follows a merged reply, "dso_offline" (at most once) a time-out, a transport error or
/// the context "desktop", which goes offline during construction, before any caller can listen.
/// A reply never replaces a key that changed here after its request left.
///   auto dso = DeviceSharedObject::prefetch(KUDI::getKUDI(), KUDI::getPackageName(), ctx);
///   rt::listen(*dso, DeviceSharedObject::EVENT_SYNCED, this, &Host::dsoReady);
class DeviceSharedObject : public rt::EventDispatcher {
public:
    static constexpr const char* EVENT_SYNCED = "dso_synced";
    static constexpr const char* EVENT_OFFLINE = "dso_offline";
    static constexpr double kTimeoutMs = 20000;
    /// The service's address (plain HTTP) is the descriptor's setting of this key.
    static constexpr const char* kHostSetting = brindlecove::apis::PublisherServices::kDeviceStoreSetting;
    /// Each key's value (as JSON text) when a request left.
    using Snapshot = std::map<std::string, std::string>;

    /// Makes a store and makes it `instance`.
    static std::shared_ptr<DeviceSharedObject> prefetch(const std::string& kudi,
                                                        const std::string& packageName = {},
                                                        const std::string& context = {});
    /// The store `prefetch` made last; null before, and for a run that skips the store.
    static std::shared_ptr<DeviceSharedObject> instance() { return instance_; }
    static void resetInstance() { instance_.reset(); }

    /// A store that shares the record of an earlier store of the same device id, or else opens the
    /// local record and starts the fetch.
    static std::shared_ptr<DeviceSharedObject> create(const std::string& kudi,
                                                      const std::string& packageName = {},
                                                      const std::string& context = {});
    DeviceSharedObject(std::string kudi, std::string packageName, std::string context);
    ~DeviceSharedObject() override;

    /// The record itself; writes reach the service with the next `flush`.
    std::shared_ptr<rt::DynamicObject> data() const;
    /// Transmits, then writes the record to local storage; the local store's status.
    std::string flush(int minDiskSpace = 0);
    /// record[name] = value, then transmits; nothing is written to local storage.
    void setProperty(const std::string& name, const rt::Value& value = {});
    /// Transmits the whole record; the name is not looked at.
    void setDirty(const std::string& name);
    /// POST "/event" with {"event": event, "data": data}.
    void transmitEvent(const std::string& event, const rt::Value& data = rt::Value(""));
    /// Merges a reply of the service: "subObjects" members become keys, "serverSettings" members
    /// "s." keys, "packageNames" the list under "s:packageNames"; then "dso_synced". A reply without
    /// "subObjects" changes nothing and sends no event; one that cannot be read changes nothing and
    /// takes the store offline. With the
    /// snapshot of its request, a key whose value changed since the request left keeps its value.
    void handleReply(const std::string& text, const Snapshot* sentWith = nullptr);
    /// record["s:packageNames"]; absent before the first merged reply.
    std::optional<std::vector<std::string>> getPackageNames() const;
    /// `flush`, then the record is no longer tied to local storage.
    void close();
    /// Leaves the record and the service's copy as they are.
    void clear() {}
    /// Always raise rt::Error: a device store is not a remote connection.
    void connect(const rt::Value& connection, const rt::Value& parameters = {});
    void send(const rt::Args& arguments = {});
    /// record["s." + name].
    rt::Value getServerSetting(const std::string& name) const;
    /// Goes offline once: stops the time-out and sends "dso_offline".
    void dsoOffline();
    /// The record to the debug log; values that look like secrets are masked.
    void dump() const;
    bool synced() const { return synced_; }
    bool offline() const { return offline_; }
    const std::string& kudi() const { return kudi_; }
    const std::string& packageName() const { return packageName_; }
    const std::string& context() const { return context_; }
    std::string className() const override { return "DeviceSharedObject"; }

    /// A stored value as the log may show it: e-mail addresses, tokens and values of keys that name
    /// secrets are masked.
    static std::string loggable(const std::string& key, const std::string& value);

private:
    void fetch();
    void request(const std::string& method, const std::string& path, const std::optional<std::string>& body);
    Snapshot snapshot() const;
    /// The whole record but the server-owned keys, as a POST of its JSON text.
    void transmit();
    void logRequest(const rt::URLRequest& request) const;
    static std::shared_ptr<DeviceSharedObject> instance_;
    std::string kudi_, packageName_, context_;
    bool synced_ = false;
    bool offline_ = false;
    std::shared_ptr<rt::Timer> timeout_;
    std::shared_ptr<rt::SharedObject> local_;
    std::shared_ptr<rt::DynamicObject> memory_;  // the record when no local store could be opened
};

}  // namespace kmr::net
