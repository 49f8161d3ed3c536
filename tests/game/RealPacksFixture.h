// A fresh module state whose runtime's application folder is the built one, so the real packs load.
#pragma once

#include "GameFixture.h"
#include "TestRuntime.h"
#include "core/AssetLibrary.h"
#include "core/GameData.h"
#include "core/GameState.h"
#include "rt/net/URLLoader.h"

namespace gametest {

class RealPacksFixture : public GameFixture {
protected:
    void SetUp() override {
        storage_ = folder_.str();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .seed = 7, .storageDir = storage_, .applicationDir = APP_DIR, .waitForWorkers = waitForWorkers()});
        resetModuleState();
        log_.emplace(logLines_);
        wrenfold::core::GameState::set("gameName", "larkspurquest");
    }
    /// False: the loop goes on while the workers decode, as under the real clock.
    virtual bool waitForWorkers() const { return true; }
    // Runs the loop until `done` holds; bounded, never sleeps.
    template <typename F>
    void runUntil(F done) {
        for (int i = 0; i < 4000 && !done(); ++i) {
            rt::URLLoader::waitForNetwork(20);
            runtime_->advance(10);
        }
    }
};

}  // namespace gametest
