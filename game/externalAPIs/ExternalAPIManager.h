// The one door to whatever hosts the game: commands fan out to the adapters; translations, file
// locations and random numbers take the first answer that is not neutral.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ActionRegistrations.h"
#include "externalAPIs/ExternalAPIBase.h"

namespace wrenfold::externalAPIs {

/// One per module load, made by the preloader's start.
///   auto api = ExternalAPIManager::create();   // registers "openURL", "externalAPICall", ...
///   api->addAPI(adapter);
///   api->doAction("checkLevelAds");             // every adapter gets {"checkLevelAds", "undefined"}
class ExternalAPIManager : public std::enable_shared_from_this<ExternalAPIManager> {
public:
    /// Makes the manager, registers its actions and makes it `REFERENCE`.
    static std::shared_ptr<ExternalAPIManager> create();
    /// The manager made last.
    static std::shared_ptr<ExternalAPIManager> REFERENCE;

    void addAPI(std::shared_ptr<ExternalAPIBase> api);
    const std::vector<std::shared_ptr<ExternalAPIBase>>& apiList() const { return apis_; }

    void doAction(const std::string& command, const std::string& argument = "undefined",
                  const std::vector<std::string>& further = {});
    std::string translateText(const std::string& text);
    std::string resolveUpdatePath(const std::string& path);
    double random();
    /// Substitutes game variables into the link and opens it when it is an http or https address;
    /// records the source as a metric in the link's group, or the host under "Blocked Links".
    void openURL(const std::string& link, const std::string& source = "undefined");
    /// There is no hosting web page here: the call is logged and nothing runs.
    void externalInterfaceCall(const std::string& function, const std::vector<std::string>& args);

    static bool isWebAddress(const std::string& url);

private:
    ExternalAPIManager() = default;
    void registerActions();
    std::vector<std::shared_ptr<ExternalAPIBase>> apis_;
    core::ActionRegistrations actions_;
};

}  // namespace wrenfold::externalAPIs
