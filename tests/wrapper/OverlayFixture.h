// A manual-clock runtime with a landscape stage, and overlay modules written for the test into the
// application folder (or the storage folder, where downloaded copies lie).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestRuntime.h"
#include "assets/AssetLibrary.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/BitmapData.h"
#include "rt/display/Stage.h"
#include "rt/input/InputDispatcher.h"
#include "rt/module/ZipWriter.h"
#include "zkgamewrapper/ALSettings.h"
#include "zkgamewrapper/WrapperState.h"

namespace overlaytest {

namespace fs = std::filesystem;

// One file of a data module. The name and kind go into the manifest's JSON as they are, so they
// must hold no quote or backslash; bytes may be anything, since they are zipped as a file of their
// own.
struct Entry {
    std::string name, bytes, kind;
};

/// A PNG of one colour.
inline std::string png(int width, int height, uint32_t argb = 0xFF3366CC) {
    rt::BitmapData picture(width, height, true, argb);
    std::string out;
    picture.encodePNG(out);
    return out;
}

/// A promotion XML with this config (attributes and children) and these menus.
inline std::string promotionXml(const std::string& config, const std::string& menus) {
    return "<?xml version=\"1.0\"?><promotion>" + config + menus + "</promotion>";
}

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state outlives a test object, so it is cleared before the settings, the
        // orientation and the runtime are set up for this test.
        rt::resetClassState();
        dir_ = folder_.path();
        fs::create_directories(dir_ / "app");
        fs::create_directories(dir_ / "store");
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = (dir_ / "store").string(), .applicationDir = (dir_ / "app").string()});
        stage_ = rt::Stage::create(1024, 600);
        runtime_->setStage(stage_);
        brindlecove::zkgamewrapper::ALSettings::loadXML(
            "<application><id>com.brindlecove.sample</id></application>");
        brindlecove::zkgamewrapper::WrapperState::ORIENTATION = "landscape";
        // The sink captures this and appends to log_, so it has to be removed before the fixture
        // goes away.
        sink_ = rt::addLogSink(
            [this](rt::LogLevel, std::string_view, std::string_view message) { log_.emplace_back(message); });
    }
    void TearDown() override {
        // The sink goes first because it writes into log_. Class state is reset while the stage
        // and the runtime still exist.
        rt::removeLogSink(sink_);
        rt::resetClassState();
        stage_.reset();
        runtime_.reset();
    }

    /// Writes a data module "<name>.mod" whose entries register in this order.
    void writeModule(const std::string& name, const std::vector<Entry>& entries, bool stored = false,
                     const std::string& documentClass = "rt.ContentPack") {
        rt::ZipWriter zip;
        std::string list;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Files are named by index, so two entries with the same name do not collide in the
            // archive. In module "box", entry 1 lies in files/1 and has the class name box_1.
            const std::string file = "files/" + std::to_string(i);
            zip.add(file, entries[i].bytes);
            list += std::string(i ? "," : "") + "{\"name\":\"" + entries[i].name + "\",\"file\":\"" + file +
                    "\",\"kind\":\"" + entries[i].kind + "\",\"className\":\"" + name + "_" +
                    std::to_string(i) + "\"}";
        }
        std::string manifest = "{\"format\":1,\"documentClass\":\"" + documentClass +
                               "\",\"frameRate\":30,\"width\":600,\"height\":1024,\"entries\":[" + list + "]";
        // The manifest is still without its closing brace here, so that a layout can follow the
        // entries; the brace is added when the file goes into the archive.
        if (documentClass != "rt.ContentPack") manifest += ",\"layout\":{\"children\":[]}";
        zip.add("manifest.json", manifest + "}");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded as soon as the method returns.
        std::ofstream(dir_ / (stored ? "store" : "app") / (name + ".mod"), std::ios::binary) << zip.finish();
    }
    /// An overlay module: its XML and a 40 by 40 picture "pic.png".
    void writeOverlay(const std::string& name, const std::string& xml) {
        writeModule(name, {{name + ".xml", xml, "xml"}, {"pic.png", png(40, 40), "bitmap"}});
    }
    /// Runs the loop until every queued module load has ended.
    void settle() {
        // Advancing by 0 runs a turn without moving the clock. At least one turn runs even with
        // nothing queued, and after 50 turns the loop gives up silently, leaving the test's own
        // checks to notice.
        for (int i = 0; i < 50; ++i) {
            runtime_->advance(0);
            if (!brindlecove::assets::AssetLibrary::loading()) return;
        }
    }
    void tap(double x, double y) {
        // Each tap has its own dispatcher, so no pressed or hovered state is handed on from an
        // earlier one. The move comes first so that the pointer is already over the item when the
        // press arrives.
        rt::InputDispatcher input(stage_);
        input.pointerMove({x, y});
        input.pointerDown({x, y});
        input.pointerUp({x, y});
    }
    bool logged(const std::string& part) const {
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts messages, not occurrences: a message that holds the part twice adds one.
    int loggedCount(const std::string& part) const {
        int n = 0;
        for (const auto& line : log_)
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

    TempDir folder_;
    fs::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
    rt::StagePtr stage_;
    std::vector<std::string> log_;
    int sink_ = 0;
};

}  // namespace overlaytest
