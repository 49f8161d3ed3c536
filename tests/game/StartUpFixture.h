// A test host for the module's start-up: a stage, the module's classes in their own domain, and
// content packs that arrive on the loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameClasses.h"
#include "GameFixture.h"
#include "Main.h"
#include "Preloader.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/display/Stage.h"
#include "rt/xml/Xml.h"

namespace gametest {

using wrenfold::core::DataXML;

inline std::string config(const std::string& configChildren, const std::string& rest = "") {
    return "<brcGame><config><gameName name=\"larkspurquest\"/>"
           "<gameSize nativeWidth=\"600\" nativeHeight=\"1024\"/>" +
           configChildren + "</config>" + rest +
           "<menu id=\"preloader\"><item type=\"bar\" medium=\"rect\" varName=\"loadingPercent\" "
           "varIsPercent=\"true\" x=\"100\" y=\"900\" width=\"400\" height=\"16\"/></menu></brcGame>";
}

// A test host: a stage, the module's classes in their own domain, packs that arrive on the loop.
class StartUp : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        stage = rt::Stage::create(600, 1024);
        runtime_->setStage(stage);
        prepare();
    }
    /// A case of its own within a test: the module's state as a fresh load has it, then prepared.
    void freshStart() {
        resetModuleState();
        prepare();
    }
    void prepare() {
        domain = rt::ApplicationDomain::create();
        wrenfold::registerGameClasses(*domain);
        Preloader::setLoaderUrl("");
        Preloader::setPackLoader(
            [this](const std::string& name, std::function<void(bool, const std::string&)> done) {
                bool ok = name != failingPack;
                runtime_->post([done, ok] { done(ok, ok ? "" : "file not found"); });
            });
        Main::setParts({.replaceSceneXml = [this](const std::shared_ptr<rt::XmlDocument>& doc) {
            sceneRoot = doc->root().name() + ":" + doc->root().child("scene").attr("name");
        }});
    }
    void TearDown() override {
        Preloader::setPackLoader(nullptr);
        Main::setParts({});
        Preloader::setLoaderUrl("");
        preloader.reset();
        stage.reset();
        runtime_->setStage(nullptr);
        GameFixture::TearDown();
    }
    void boot(const std::string& xml) {
        DataXML::setText(xml);
        auto cls = domain->getDefinition("Preloader");
        ASSERT_TRUE(cls);
        preloader = std::dynamic_pointer_cast<Preloader>(cls->construct());
        ASSERT_TRUE(preloader);
        stage->addChild(preloader);
    }
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const auto& line : logLines_) {
            auto at = line.find("start-up: ");
            if (at != std::string::npos) out.push_back(line.substr(at + 10));
        }
        return out;
    }
    bool mainShown() const {
        return preloader->main() && preloader->main()->parent() == preloader->baseLayer();
    }

    rt::StagePtr stage;
    rt::DomainPtr domain;
    std::shared_ptr<Preloader> preloader;
    std::string failingPack, sceneRoot;
};

}  // namespace gametest
