// The adapter to the wrapper: it makes the game API client, announces the game as ready, turns the
// wrapper's container events into actions and game variables, starts the game once the container
// is ready, and maps the game's external commands onto the client.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "externalAPIs/ExternalAPIBase.h"

class Preloader;

namespace wrenfold::externalAPIs {

class ExternalTabletAPI : public ExternalAPIBase {
public:
    /// Construction steps: stops the preloader's own sizing, moves an 800-wide game to x = 112,
    /// forms the game id, creates the client, listens to it and announces the game as ready.
    static std::shared_ptr<ExternalTabletAPI> create(const std::shared_ptr<Preloader>& preloader);
    ~ExternalTabletAPI() override;
    std::string className() const override { return "ExternalTabletAPI"; }

    /// Commands are dropped until the container is ready.
    void doAction(const std::vector<std::string>& args) override;
    /// The host's location of the file once the container is ready, else the path itself.
    std::string resolveUpdatePath(const std::string& path) override;
    void submitScore(double score, const std::string& board = "na");

    const std::string& gameID() const { return gameID_; }
    bool apiReady() const { return apiReady_; }

    void onApiReady();
    void onGamePausing();
    void onGameResumed();
    void onGameQuitting();
    void onSettingPlatform();
    void onProfileChanged();
    void onBackButton();

    ExternalTabletAPI() = default;

private:
    void listen();
    void saveEmail();
    void checkLevelAds();

    std::weak_ptr<Preloader> main_;
    std::string gameID_;
    bool apiReady_ = false;
    int pollTimer_ = 0;
    int polls_ = 0;
};

}  // namespace wrenfold::externalAPIs
