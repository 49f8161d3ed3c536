// The adapter to the wrapper: it makes the game API client, announces the game as ready and starts
// the game once the wrapper's container is ready.
#pragma once

#include <memory>
#include <string>

#include "externalAPIs/ExternalAPIBase.h"

class Preloader;

namespace wrenfold::externalAPIs {

class ExternalTabletAPI : public ExternalAPIBase {
public:
    /// Construction steps: stops the preloader's own sizing, moves an 800-wide game to x = 112,
    /// forms the game id, creates the client and announces the game as ready.
    static std::shared_ptr<ExternalTabletAPI> create(const std::shared_ptr<Preloader>& preloader);
    std::string className() const override { return "ExternalTabletAPI"; }

    const std::string& gameID() const { return gameID_; }
    bool apiReady() const { return apiReady_; }

    /// The wrapper's container is ready: start the game at once when it has loaded, else poll for it.
    void onApiReady();

    ExternalTabletAPI() = default;
    ~ExternalTabletAPI() override;

private:
    std::weak_ptr<Preloader> main_;
    std::string gameID_;
    bool apiReady_ = false;
    int pollTimer_ = 0;
    int polls_ = 0;
};

}  // namespace wrenfold::externalAPIs
