/*
 * Takes the tracking ids from the configuration and forwards sessions, plays and metrics to a
 * replaceable client, any of whose functions may be empty. Until startSession runs, plays and
 * metrics are dropped, not queued.
 */
#include "StatsManager.h"

#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Value.h"

namespace wrenfold {
namespace {

TrackingClient& client() {
    // The client is kept apart from the managers, so it can be set before or after one is created.
    static rt::ClassState<TrackingClient> c;
    return *c;
}

}  // namespace

std::shared_ptr<StatsManager> StatsManager::REFERENCE;
static const rt::ClassReset resetREFERENCE(StatsManager::REFERENCE);

std::shared_ptr<StatsManager> StatsManager::create(std::string loaderUrl) {
    std::shared_ptr<StatsManager> stats(new StatsManager());
    stats->loaderUrl_ = std::move(loaderUrl);
    rt::XmlNode tracking = core::DataXML::getConfig("swfTracking");
    // Two attribute pairs are accepted, gameid with guid or gameNumber with id. A non-empty gameid
    // selects the first pair, and the two are not mixed.
    if (!tracking.attr("gameid").empty()) {
        stats->swfID_ = rt::parseNumber(tracking.attr("gameid"));
        stats->guid_ = tracking.attr("guid");
    } else {
        stats->swfID_ = rt::parseNumber(tracking.attr("gameNumber"));
        stats->guid_ = tracking.attr("id");
    }
    stats->apiKey_ = tracking.attr("apiKey");

    // One field is required and the group has a default: "recordStat,win" calls
    // customMetric("win", "default").
    stats->actions_.add(
        "recordStat",
        rt::bound(stats, [](StatsManager& s, const core::ActionArgs& a) { s.customMetric(a[0], a[1]); }), 1,
        {"default"});
    REFERENCE = stats;
    return stats;
}

void StatsManager::startSession() {
    // Set even when the client has no session function, because plays and metrics check their own
    // functions.
    enabled_ = true;
    rt::logInfo("StatsManager", "tracking session started for game " + rt::numberToString(swfID_));
    if (client().session) client().session(swfID_, guid_, apiKey_, loaderUrl_);
}

void StatsManager::startGame() {
    if (enabled_ && client().play) client().play();
}

void StatsManager::customMetric(const std::string& name, const std::string& group) {
    if (!enabled_) return;
    if (client().metric) client().metric(name, group);
}

void StatsManager::setTrackingClient(TrackingClient c) { client() = std::move(c); }

}  // namespace wrenfold
