/*
 * Takes the game from a built Main to a running level flow. Construction sets up sound and waits
 * for the stage; init then builds the level flow, settles which scenes to play and hands over to
 * begin and includeEngines. The work itself is done by the hooks in Parts, and an empty hook is
 * skipped. Two flags, initialised_ and begun_, keep the start from running twice. Later the
 * stage's activate and deactivate events restore and slow the game when it runs as a mobile app.
 */
#include "Main.h"

#include "Preloader.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/Bound.h"
#include "rt/core/ClassState.h"
#include "rt/core/Listen.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"
#include "rt/storage/Files.h"
#include "rt/storage/SharedObject.h"
#include "rt/xml/Xml.h"

using wrenfold::core::GameState;

namespace {

constexpr const char* kTag = "Main";

Main::Parts& parts() {
    static rt::ClassState<Main::Parts> p;
    return *p;
}

}  // namespace

// The whole set is replaced, and a hook is looked up at the moment it is needed, so
// constructSoundManager has to be here before create is called.
void Main::setParts(Parts p) { parts() = std::move(p); }

std::shared_ptr<Main> Main::create(const std::shared_ptr<Preloader>& preloader) {
    auto main = std::make_shared<Main>();
    // Held weakly because the preloader owns Main through main_; a strong pointer here would keep
    // both alive.
    main->preloader_ = preloader;
    main->construct();
    return main;
}

void Main::construct() {
    rt::logDebug(kTag, "start-up: construct Main");
    if (parts().constructSoundManager) parts().constructSoundManager(*this);
    if (onStage()) {
        init();
    } else {
        rt::listen(*this, rt::Event::ADDED_TO_STAGE, this, &Main::init);
    }
    if (auto api = wrenfold::externalAPIs::ExternalAPIManager::REFERENCE) api->doAction("gameDoneLoading");
}

void Main::init() {
    if (initialised_) return;
    initialised_ = true;
    rt::logDebug(kTag, "start-up: init Main");
    rt::unlisten(*this, rt::Event::ADDED_TO_STAGE, this, &Main::init);
    if (auto st = stage()) {
        rt::listen(*st, rt::Event::ACTIVATE, this, &Main::onActivate);
        rt::listen(*st, rt::Event::DEACTIVATE, this, &Main::onDeactivate);
    }
    startGame();
}

void Main::startGame() {
    rt::logDebug(kTag, "start-up: startGame");
    if (parts().constructGameManager) parts().constructGameManager(*this);
    if (GameState::getText("useExternalSceneData") != "true") {
        sceneDataLoaded("", false);
        return;
    }
    // A downloaded copy in the storage folder wins over the one shipped beside the program.
    auto& runtime = rt::Runtime::current();
    std::vector<std::string> places;
    if (!runtime.storageDir().empty()) places.push_back(runtime.storageDir() + "/sceneData.xml");
    if (!runtime.applicationDir().empty()) places.push_back(runtime.applicationDir() + "/sceneData.xml");
    // The list is copied into the posted call because the local vector is gone when it runs. The
    // first readable file ends the search.
    runtime.post(rt::bound(this, [places](Main& self) {
        std::string text;
        for (const auto& path : places)
            if (rt::readFile(path, text)) return self.sceneDataLoaded(text, true);
        self.sceneDataLoaded("", true);
    }));
}

void Main::sceneDataLoaded(const std::string& text, bool asked) {
    if (begun_) return;
    if (asked) {
        std::string error = text.empty() ? "the file is missing or empty" : "";
        std::shared_ptr<rt::XmlDocument> doc;
        if (!text.empty()) doc = rt::XmlDocument::parse(text, &error);
        // A right root with nothing playable under it would leave a game without levels.
        bool playable = doc && doc->root().name() == "scenes" && !doc->root().children("scene").empty();
        if (playable) {
            if (parts().replaceSceneXml) parts().replaceSceneXml(doc);
        } else {
            // Without a document the text from parse stands. A document with the root scenes but
            // no scene child reports "it holds no scene".
            if (doc) error = doc->root().name() == "scenes" ? "it holds no scene" : "its root is not scenes";
            rt::logError(kTag, "sceneData.xml cannot be used (" + error + "); playing the built-in scenes");
            if (auto p = preloader_.lock())
                p->showMessage(
                    "The downloaded scenes could not be read. The game goes on with its own scenes.");
        }
    }
    // Set before the hooks run, so a call back into sceneDataLoaded from one of them returns at
    // once. Replacement scenes are already in place, ahead of begin.
    begun_ = true;
    rt::logDebug(kTag, "start-up: begin");
    if (parts().begin) parts().begin(*this);
    rt::logDebug(kTag, "start-up: includeEngines");
    if (parts().includeEngines) parts().includeEngines(*this);
}

void Main::onDeactivate() {
    if (!GameState::get("mobileApp").toBoolean()) return;
    if (parts().suspendAudio) parts().suspendAudio();
    auto st = stage();
    if (!st) return;
    frameRateBeforeDeactivate_ = st->frameRate();
    st->setFrameRate(1);
}

void Main::onActivate() {
    if (!GameState::get("mobileApp").toBoolean()) return;
    if (parts().resumeAudio) parts().resumeAudio();
    auto st = stage();
    if (!st) return;
    // Without a configured rate the one from before the deactivation comes back.
    double rate = GameState::getNumber("orgFrameRate");
    // The negated test also catches NaN. With orgFrameRate at 0 and 60 stored, 60 comes back; with
    // nothing stored, 30 is used.
    if (!(rate > 0)) rate = frameRateBeforeDeactivate_ > 0 ? frameRateBeforeDeactivate_ : 30;
    st->setFrameRate(rate);
}
