// Shared set-up of the module and loader tests: a manual-clock runtime whose application folder is
// the build's (where testmodule.mod is), a storage folder of the test's own, and a stage.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "TestRuntime.h"
#include "rt/storage/Files.h"
#include "rt/module/Loader.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Stage.h"

namespace rt::test {

/// A 2x1 PNG: an opaque red pixel and a half-transparent blue one.
inline std::string tinyPng() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

/// A WAV of `ms` milliseconds of 8-bit mono samples at 8000 Hz: silence, or a rising tone (which,
/// unlike silence, does not pack down to almost nothing).
inline std::string tinyWav(int ms = 100, bool tone = false) {
    std::string b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<char>(v));
        b.push_back(static_cast<char>(v >> 8));
    };
    uint32_t samples = static_cast<uint32_t>(ms) * 8;
    b += "RIFF";
    u32(36 + samples);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    b += "data";
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i)
        b.push_back(static_cast<char>(tone ? 128 + ((i * i / 64) % 97) - 48 : 0x80));
    return b;
}

/// What a load ended with, and whether anything came inside the load call itself.
struct LoadOutcome {
    std::vector<std::string> events;  // in order: open, progress, init, complete, ioError, ...
    std::string errorText;
    bool anythingInsideLoad = false;
    bool has(const std::string& type) const {
        for (auto& e : events)
            if (e == type) return true;
        return false;
    }
};

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        storage_ = folder_.path();
        runtime_ = std::make_unique<TestRuntime>(Runtime::Options{.storageDir = storage_.string(), .applicationDir = APP_DIR});
        stage_ = Stage::create(600, 1024);
        runtime_->setStage(stage_);
        log_.emplace(logLines_, LogLevel::Warning);
    }
    void TearDown() override {
        log_.reset();
        stage_.reset();
        runtime_.reset();
    }

    std::shared_ptr<Loader> makeLoader(bool onStage = true) {
        auto loader = std::make_shared<Loader>();
        if (onStage) stage_->addChild(loader);
        return loader;
    }

    /// Starts the load, runs the loop once, and tells what happened.
    template <class Start>
    LoadOutcome run(const std::shared_ptr<Loader>& loader, Start start) {
        auto outcome = std::make_shared<LoadOutcome>();
        auto info = loader->info();
        std::vector<std::pair<std::string, ListenerKey>> keys;
        for (const char* type : {"open", "progress", "init", "complete", "ioError", "securityError"}) {
            keys.emplace_back(type, info->addEventListener(type, [outcome, type](Event& e) {
                outcome->events.push_back(type);
                if (auto* err = dynamic_cast<ErrorEvent*>(&e)) outcome->errorText = err->text;
            }));
        }
        start();
        outcome->anythingInsideLoad = !outcome->events.empty();
        runtime_->advance(0);
        for (auto& [type, key] : keys) info->removeEventListener(type, key);
        return *outcome;
    }

    LoadOutcome load(const std::shared_ptr<Loader>& loader, const std::string& url,
                     const LoaderContext& ctx = {}) {
        return run(loader, [&] { loader->load(url, ctx); });
    }

    std::filesystem::path writeStorageFile(const std::string& name, const std::string& bytes) {
        auto path = storage_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool logMentions(const std::string& text) const {
        for (auto& l : logLines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    TempDir folder_;
    std::filesystem::path storage_;
    std::unique_ptr<TestRuntime> runtime_;
    std::shared_ptr<Stage> stage_;
    std::vector<std::string> logLines_;
    std::optional<LogCapture> log_;
};

}  // namespace rt::test
