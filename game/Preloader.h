// The game module's document object: sets up the game state and the external API layer, shows the
// loading screen, and leaves it through `startup`, which builds `Main`.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/ActionRegistrations.h"
#include "rt/display/DisplayObjectContainer.h"

namespace rt {
class ApplicationDomain;
class Event;
}  // namespace rt

namespace wrenfold {
class StatsManager;
namespace menu {
class MenuScreenManager;
}
namespace core {
struct ActionHandler;
class MouseEmulator;
}
namespace externalAPIs {
class ExternalAPIManager;
}
}  // namespace wrenfold

namespace wrenfold::playerUnique {
class InitPreloaderAssets;
}

/// Made by the loader from the class "Preloader" of the module's domain:
///   auto preloader = Preloader::create();  stage->addChild(preloader);   // runs `start`
///   ...first frame: the module counts as loaded; `autoSkip` decides whether `startup` runs now.
class Preloader : public rt::DisplayObjectContainer {
public:
    /// Loads a content pack by name ("audioEmbed", "menuEmbed") and reports once, later, whether it
    /// arrived. The asset library fills this in; without one the pack file is loaded and checked.
    using PackLoader =
        std::function<void(const std::string& name, std::function<void(bool ok, const std::string& error)>)>;

    /// Construction steps: layers, game state, the "continue" action, the added-to-stage listener.
    static std::shared_ptr<Preloader> create();
    ~Preloader() override;
    std::string className() const override { return "Preloader"; }

    /// The preloader that started last.
    static std::shared_ptr<Preloader> reference() { return REFERENCE.lock(); }
    static std::weak_ptr<Preloader> REFERENCE;
    /// Authoring mode; nothing sets it in the game.
    static bool gameInBuilder;

    void start();
    /// Leaves the preloader: builds `Main` and loads the sound and menu packs. Only the first call
    /// counts; later ones are logged and ignored.
    void startup();
    void startup2();
    void startup3();
    void calculateHosts();
    void sizeGame();
    void stageResized(rt::Event& event);
    void toggleFullScreen(rt::Event& event);

    /// Shows a line to the player above everything (failed loads); a tap dismisses it.
    void showMessage(const std::string& text);
    const std::string& message() const { return message_; }

    bool gameLoaded() const { return gameLoaded_; }
    const std::shared_ptr<rt::DisplayObjectContainer>& baseLayer() const { return baseLayer_; }
    const std::shared_ptr<rt::DisplayObjectContainer>& overlayLayer() const { return overlayLayer_; }
    const std::shared_ptr<wrenfold::externalAPIs::ExternalAPIManager>& externalAPI() const {
        return externalAPI_;
    }
    std::shared_ptr<rt::DisplayObject> main() const { return main_; }
    /// The manager that draws the menu "preloader".
    std::shared_ptr<wrenfold::menu::MenuScreenManager> screen() const;
    /// The manager on the overlay layer, when the configuration asks for one.
    std::shared_ptr<wrenfold::menu::MenuScreenManager> overlayMenu() const { return overlayMenu_; }
    /// The keyboard's cursor, when the configuration asks for one.
    std::shared_ptr<wrenfold::core::MouseEmulator> mouseEmulator() const { return mouseEmulator_; }

    /// Class-level settings that the host or the asset library provide.
    static void setPackLoader(PackLoader loader);
    /// The address of the content that loaded the game (the wrapper's file when hosted).
    static void setLoaderUrl(std::string url);
    static const std::string& loaderUrl();
    /// The domain in which "Main" is looked up (set when the module registers its classes).
    static void setDomain(const std::shared_ptr<rt::ApplicationDomain>& domain);

    Preloader();

private:
    /// Files the built-in pictures and runs the external asset list's downloads.
    std::shared_ptr<wrenfold::playerUnique::InitPreloaderAssets> preloaderAssets_;
    void construct();
    void onEnterFrame();
    void dismissMessage();
    void gameIsLoaded();
    void drawMenu();
    void loadPack(const std::string& name, void (Preloader::*next)());
    void loadPackFile(const std::string& name, std::function<void(bool, const std::string&)> done);
    void cleanUp();

    std::shared_ptr<rt::DisplayObjectContainer> baseLayer_;
    std::shared_ptr<rt::DisplayObjectContainer> overlayLayer_;
    std::shared_ptr<wrenfold::menu::MenuScreenManager> screen_;
    std::shared_ptr<wrenfold::menu::MenuScreenManager> overlayMenu_;
    std::shared_ptr<wrenfold::core::MouseEmulator> mouseEmulator_;
    std::shared_ptr<rt::DisplayObject> messageView_;
    std::shared_ptr<wrenfold::externalAPIs::ExternalAPIManager> externalAPI_;
    std::shared_ptr<wrenfold::StatsManager> stats_;
    std::shared_ptr<rt::DisplayObject> main_;
    wrenfold::core::ActionRegistrations actions_;
    std::string message_;
    bool started_ = false;
    bool gameLoaded_ = false;
    bool checkingLoad_ = false;
    bool startupCalled_ = false;
    bool cleanedUp_ = false;
};
