// The main part of the game: made by the preloader's `startup` by its class name "Main"; it owns
// the level flow and the hidden-object engine (above the level flow) and loads "sceneData.xml".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "rt/display/DisplayObjectContainer.h"

namespace rt {
class XmlDocument;
}
class Preloader;

class Main : public rt::DisplayObjectContainer {
public:
    /// What the level flow, the engine and the sound manager provide; each may be empty.
    struct Parts {
        std::function<void(Main&)> constructSoundManager;
        /// Builds the level flow and adds it to Main.
        std::function<void(Main&)> constructGameManager;
        /// The scene XML to use in place of the compiled-in one.
        std::function<void(const std::shared_ptr<rt::XmlDocument>&)> replaceSceneXml;
        std::function<void(Main&)> begin;
        std::function<void(Main&)> includeEngines;
        std::function<void()> suspendAudio;
        std::function<void()> resumeAudio;
    };
    static void setParts(Parts parts);

    static std::shared_ptr<Main> create(const std::shared_ptr<Preloader>& preloader);
    std::string className() const override { return "Main"; }

    void init();
    void startGame();
    /// The level flow begins, with the text of "sceneData.xml" when `asked` (an unreadable or
    /// missing file is reported and the compiled-in scenes stay).
    void sceneDataLoaded(const std::string& text, bool asked);

    bool begun() const { return begun_; }

    Main() = default;

private:
    void construct();
    void onActivate();
    void onDeactivate();

    std::weak_ptr<Preloader> preloader_;
    bool initialised_ = false;
    bool begun_ = false;
    double frameRateBeforeDeactivate_ = 0;
};
