/*
 * Hands start-up a set of callbacks, so that the preloader and the main part can load packs, make
 * the managers and control sound. Apart from storing the code domain, nothing is loaded or built
 * here; the work happens when a callback is called.
 */
#include "playerUnique/AssetWiring.h"

#include "Main.h"
#include "Preloader.h"
#include "SoundManager.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "hiddenObject/HiddenObjectGame.h"
#include "playerUnique/InitMainAssets.h"
#include "rt/module/ModuleFormat.h"

namespace wrenfold::playerUnique {

void installAssetsAndSound(const std::shared_ptr<rt::ApplicationDomain>& domain) {
    core::AssetLibrary::setCodeDomain(domain);
    Preloader::setPackLoader([](const std::string& name, std::function<void(bool, const std::string&)> done) {
        // `done` is captured by copy because it may be called after this lambda has returned. An
        // empty error text is what counts as success.
        core::AssetLibrary::loadAssetSWF(name + std::string(rt::kModuleExtension), [done] {
            const auto& error = core::AssetLibrary::lastPackError();
            done(error.empty(), error);
        });
    });
    Main::Parts parts;
    parts.constructSoundManager = [](Main&) {
        // The temporary matters only for its constructor, which files the pictures and lists.
        InitMainAssets();
        SoundManager::create();
    };
    parts.suspendAudio = [] {
        // The reference can be null, in which case there is no sound to suspend.
        if (SoundManager::REFERENCE) SoundManager::REFERENCE->suspendAudio();
    };
    parts.resumeAudio = [] {
        if (SoundManager::REFERENCE) SoundManager::REFERENCE->resumeAudio();
    };
    // The level flow: a child of Main, which keeps it for the run.
    parts.constructGameManager = [](Main& main) { main.addChild(core::GameManager::create()); };
    parts.replaceSceneXml = [](const std::shared_ptr<rt::XmlDocument>& doc) {
        core::GameData::replaceXML(doc);
    };
    parts.begin = [](Main&) {
        // REFERENCE is weak: lock() gives null when no level flow is alive, and begin is then
        // skipped.
        if (auto flow = core::GameManager::REFERENCE.lock()) flow->begin();
    };
    // The engine: a child of Main, so it lives as long as the game.
    parts.includeEngines = [](Main& main) { main.addChild(hiddenObject::HiddenObjectGame::create()); };
    Main::setParts(std::move(parts));
}

}  // namespace wrenfold::playerUnique
