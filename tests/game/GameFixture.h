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
#include "apis/GameDataAPI.h"
#include "core/ActionManager.h"
#include "core/DataXML.h"
#include "core/GameState.h"
#include "externalAPIs/ExternalAPIManager.h"
#include "rt/core/ClassState.h"
#include "rt/util/Links.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "zkgameapi/ZKGameAPI.h"

namespace gametest {

inline std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gametest-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        storage_ = makeTempDir();
        runtime_ = std::make_unique<rt::Runtime>(rt::Runtime::Options{
            .manualClock = true, .seed = 7, .storageDir = storage_, .applicationDir = storage_});
        resetModuleState();
        // No test ever starts a browser.
        rt::setURLOpener([](const std::string&) { return false; });
        log_.emplace(logLines_);
    }
    void TearDown() override {
        log_.reset();
        resetModuleState();
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(storage_, ec);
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

    std::string storage_;
    std::unique_ptr<rt::Runtime> runtime_;
    std::vector<std::string> logLines_;
    std::optional<LogCapture> log_;
};

}  // namespace gametest
