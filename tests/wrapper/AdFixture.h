// What the advert tests share: a runtime on the manual clock with a seeded random source, settings
// from a few descriptor texts, the debug log, and a provider that a test drives by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestRuntime.h"
#include "kmr/net/DeviceSharedObject.h"
#include "rt/core/ClassState.h"
#include "rt/core/Runtime.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/DebugLog.h"
#include "zkgamewrapper/adservices/IntersitialAdBase.h"
#include "zkgamewrapper/adservices/IntersitialAdManager.h"

namespace adtest {

using brindlecove::zkgamewrapper::adservices::IntersitialAdBase;
using brindlecove::zkgamewrapper::adservices::IntersitialAdManager;

/// A provider of no network: records what it is asked to show; the test makes it fail or succeed.
class HandAd : public IntersitialAdBase {
public:
    HandAd(std::string name, std::vector<std::string>& shows) : IntersitialAdBase(std::move(name)), shows_(shows) {}
    void showAd(const std::string& location) override {
        shows_.push_back(networkName + "@" + location);
        if (failAtOnce) IntersitialAdManager::showBackupAd(*this);
    }
    void fail() { IntersitialAdManager::showBackupAd(*this); }
    void shown() { IntersitialAdManager::adShown(*this); }
    bool isRewardedVideoAvailable() override { return videoReady; }
    void showRewardedVideo() override { ++videosShown; }
    void receiveGameState(const std::string& state) override { shows_.push_back(networkName + " heard " + state); }

    bool failAtOnce = false;
    bool videoReady = false;
    int videosShown = 0;

private:
    std::vector<std::string>& shows_;
};

class AdFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        std::filesystem::create_directories(dir_);
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = dir_.string(), .applicationDir = dir_.string()});
        runtime_->random().seed(7);
        hearDebugLog();
    }
    /// A case within a test starts as the program does; the debug log is heard again after it.
    void freshStart() {
        rt::resetClassState();
        hearDebugLog();
    }
    void hearDebugLog() {
        token_ = brindlecove::zkgamewrapper::DebugLog::setSink([this](const std::string& l) { debug_.push_back(l); });
    }
    void TearDown() override {
        brindlecove::zkgamewrapper::DebugLog::removeSink(token_);
        rt::resetClassState();
        runtime_.reset();
    }
    /// Settings from `<text lang="key">value</text>` elements.
    static void settings(const std::string& texts) {
        brindlecove::zkgamewrapper::ALSettings::loadXML(
            "<application><id>com.brindlecove.sample</id><description>" + texts + "</description></application>");
    }
    std::shared_ptr<HandAd> add(const std::string& name) {
        auto p = std::make_shared<HandAd>(name, shows_);
        IntersitialAdManager::includeAdProvider(p);
        return p;
    }
    static std::shared_ptr<IntersitialAdManager> manager() { return IntersitialAdManager::getInstance(); }
    int logged(const std::string& line) const {
        return static_cast<int>(std::count(debug_.begin(), debug_.end(), line));
    }
    int loggedStarting(const std::string& start) const {
        int n = 0;
        for (const auto& l : debug_) n += l.rfind(start, 0) == 0;
        return n;
    }
    /// The messages sent to the game, in order.
    std::vector<std::string> gameMessages() const {
        static const std::string kPrefix = "To the game:";
        std::vector<std::string> out;
        for (const auto& l : debug_)
            if (l.rfind(kPrefix, 0) == 0) out.push_back(l.substr(kPrefix.size()));
        return out;
    }

    TempDir folder_;
    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    std::vector<std::string> shows_;
    std::vector<std::string> debug_;
    int token_ = 0;
};

}  // namespace adtest
