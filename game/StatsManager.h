// The framework's adapter to a statistics-tracking service: a session when the configuration asks
// for one, and custom metrics (menus shown, links opened, "recordStat").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ActionRegistrations.h"

namespace wrenfold {

/// The tracking client seen from the adapter. The id and key are credentials: they go to the
/// client only, never to a log.
struct TrackingClient {
    std::function<void(double swfID, const std::string& guid, const std::string& apiKey,
                       const std::string& url)>
        session;
    std::function<void()> play;
    std::function<void(const std::string& name, const std::string& group)> metric;
};

class StatsManager : public std::enable_shared_from_this<StatsManager> {
public:
    /// Reads `swfTracking` from the configuration, registers "recordStat" and becomes `REFERENCE`.
    /// `loaderUrl` is the address of what loaded the game (reported with the session).
    static std::shared_ptr<StatsManager> create(std::string loaderUrl = {});
    static std::shared_ptr<StatsManager> REFERENCE;

    void startSession();
    void startGame();
    void customMetric(const std::string& name, const std::string& group = "default");

    bool enabled() const { return enabled_; }
    double swfID() const { return swfID_; }
    const std::string& guid() const { return guid_; }
    const std::string& apiKey() const { return apiKey_; }

    /// The platform's tracking client (tests record through it; the default sends nothing).
    static void setTrackingClient(TrackingClient client);

private:
    StatsManager() = default;
    bool enabled_ = false;
    double swfID_ = 0;
    std::string guid_;
    std::string apiKey_;
    std::string loaderUrl_;
    core::ActionRegistrations actions_;
};

}  // namespace wrenfold
