// A fresh module state per test: registry, game state, configuration, adapters, a manual-clock
// runtime and its own storage folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "StatsManager.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "apis/GameDataAPI.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/util/Links.h"
#include "zkgameapi/ZKGameAPI.h"

namespace gametest {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder for both: a test's files are found where it writes them, and a restart keeps them.
        storage_ = folder_.str();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .seed = 7, .storageDir = storage_, .applicationDir = storage_});
        resetModuleState();
        // No test ever starts a browser.
        rt::setURLOpener([](const std::string&) { return false; });
        log_.emplace(logLines_);
    }
    void TearDown() override {
        log_.reset();
        resetModuleState();
        runtime_.reset();
    }
    static void resetModuleState() {
        rt::resetClassState();
        rt::setURLOpener(nullptr);
    }
    bool logged(const std::string& part) const {
        for (const auto& line : logLines_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    TempDir folder_;
    std::string storage_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::vector<std::string> logLines_;
    std::optional<LogCapture> log_;
};

}  // namespace gametest
