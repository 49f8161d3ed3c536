// The tool, device-identifier and operating-system bridges: the hashed id and its stored source,
// the package rows, and each bridge's answers without its extension, when a call fails and with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestRuntime.h"
#include "android/AndroidOS.h"
#include "calvex/wrappertools/Adler.h"
#include "calvex/wrappertools/CRC32.h"
#include "calvex/wrappertools/WrapperTools.h"
#include "kmr/kudi/KUDI.h"
#include "rt/core/Error.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/ext/ExtensionRegistry.h"
#include "rt/ext/ScriptedProvider.h"

using calvex::wrappertools::Adler;
using calvex::wrappertools::CRC32;
using calvex::wrappertools::WrapperTools;

namespace {

class ToolBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = folder("a"); }
    void TearDown() override {
        for (const char* id :
             {WrapperTools::kExtensionId, "com.kmr.kudi", brindlecove::android::AndroidOS::kExtensionId})
            rt::ExtensionRegistry::unregister(id);
        runtime_.reset();
        std::filesystem::remove_all(base());
    }
    static std::filesystem::path base() {
        return std::filesystem::path(TEST_BINARY_DIR) /
               ("tools-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    static std::filesystem::path folder(const std::string& name) {
        auto d = base() / name;
        std::filesystem::create_directories(d);
        return d;
    }
    /// A fresh runtime (bridges open their contexts anew) on a storage folder.
    void run(const std::filesystem::path& storage) {
        runtime_.reset();
        runtime_ = std::make_unique<rt::test::TestRuntime>(rt::Runtime::Options{
            .storageDir = storage.string(), .applicationDir = storage.string()});
    }
    std::string stored(const std::filesystem::path& storage) const {
        std::ifstream in(storage / WrapperTools::kUniqueIdFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir_;
    std::unique_ptr<rt::test::TestRuntime> runtime_;
};

TEST(DeviceIdHash, CrcAndAdlerOfTheUtf8Bytes) {
    const std::pair<std::string, const char*> cases[] = {
        {"abc", "352441C2-024D0127"},
        {"", "00000000-00000001"},
        {"caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC", "B7777B1F-47FF0938"},
        // Longer than one block of the Adler sums, of the largest byte value.
        {std::string(6000, '\xFF'), "B7829FE5-A49759EA"},
    };
    for (const auto& [text, hash] : cases) EXPECT_EQ(WrapperTools::hashId(text), hash) << text.size();

    CRC32 crc;
    EXPECT_EQ(crc.getValue(), 0u);
    crc.update("hello ");
    crc.writeString("world");
    EXPECT_EQ(crc.getValue(), 0x0D4A1185u);  // pieces fold as the whole text does
    crc.reset();
    EXPECT_EQ(crc.getValue(), 0u);

    struct Stretch {
        size_t index, length;
        uint32_t sum;
    };
    const Stretch stretches[] = {
        {6, 0, 0x06A60229},   // "world": a length of 0 runs to the end
        {6, 3, 0x02B80159},   // "wor"
        {6, 99, 0x06A60229},  // cut at the end
        {99, 0, 0x00000001},  // an index past the end is the end
    };
    for (const auto& s : stretches)
        EXPECT_EQ(Adler::checkSum("hello world", s.index, s.length), s.sum) << s.index << "," << s.length;
}

TEST_F(ToolBridgeTest, TheStoredIdIsKeptMadeOrReplacedAndNoTwoInstallsShareOne) {
    struct Case {
        const char* name;
        std::optional<std::string> before;  // ".uniqid" before the run
        bool kept;
    };
    const Case cases[] = {{"none", std::nullopt, false}, {"two", "ab", false}, {"three", "abc", true}};
    std::vector<std::string> made;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto storage = folder(c.name);
        if (c.before) std::ofstream(storage / WrapperTools::kUniqueIdFile) << *c.before;
        run(storage);
        auto id = WrapperTools::getDeviceID();
        auto file = stored(storage);
        EXPECT_EQ(id, WrapperTools::hashId(file));
        EXPECT_EQ(kmr::kudi::KUDI::getKUDI(), id);  // the device id without its extension
        if (c.kept) {
            EXPECT_EQ(file, *c.before);
            continue;
        }
        EXPECT_GE(file.size(), 128u);
        EXPECT_EQ(file.find_first_not_of("0123456789-"), std::string::npos) << file;
        made.push_back(file);
        run(storage);
        EXPECT_EQ(WrapperTools::getDeviceID(), id);  // the next run keeps it
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0], made[1]);

    // A runaway file (200 MB of nothing) is no id: it is not read whole, and a new id takes its place.
    auto runaway = folder("runaway");
    std::ofstream(runaway / WrapperTools::kUniqueIdFile).close();
    std::filesystem::resize_file(runaway / WrapperTools::kUniqueIdFile, 200u << 20);
    run(runaway);
    auto id = WrapperTools::getDeviceID();
    auto fresh = stored(runaway);
    EXPECT_GE(fresh.size(), 128u);
    EXPECT_LE(fresh.size(), WrapperTools::kMaxUniqueIdBytes);
    EXPECT_EQ(id, WrapperTools::hashId(fresh));

    // A folder where the file cannot be written still gives one id for the whole run.
    auto blocked = folder("blocked");
    std::filesystem::create_directories(blocked / WrapperTools::kUniqueIdFile);
    run(blocked);
    auto first = WrapperTools::getDeviceID();
    EXPECT_EQ(WrapperTools::getDeviceID(), first);
    EXPECT_EQ(kmr::kudi::KUDI::getKUDI(), first);
}

TEST_F(ToolBridgeTest, PackageRowsOfTenCharactersOrMoreBecomeRecords) {
    run(dir_);
    EXPECT_FALSE(WrapperTools::getInstalledPackages());  // no extension: absent
    EXPECT_FALSE(WrapperTools::getInstalledPackageIDs());
    auto tools = rt::ScriptedProvider::install(WrapperTools::kExtensionId);
    tools->answer("getInstalledPackages",
                  "com.a.b\tLabel A\n"
                  "ab\tcdefgh\n"    // 9 characters: skipped though it has an id and a label
                  "abc\tdefghi\n"   // 10 characters: counts
                  "com.no.tab\n"    // the whole row is the id, no label
                  "com.x.y\tZ\r\n"  // a carriage return stays in its row
                  "com.empty\t\n"   // an empty label is no label in the label list
                  "com.three\tL3\textra\n"
                  "\n");
    run(dir_);
    auto packages = WrapperTools::getInstalledPackages();
    ASSERT_TRUE(packages);
    ASSERT_EQ(packages->size(), 6u);
    EXPECT_FALSE((*packages)[2].label);
    EXPECT_EQ(
        *WrapperTools::getInstalledPackageIDs(),
        (std::vector<std::string>{"com.a.b", "abc", "com.no.tab", "com.x.y", "com.empty", "com.three"}));
    EXPECT_EQ(*WrapperTools::getInstalledPackageLabels(),
              (std::vector<std::string>{"Label A", "defghi", "Z\r", "L3"}));
    EXPECT_EQ(tools->count("getInstalledPackages"), 3);  // asked anew each time

    tools->answer("getInstalledPackages", "");
    EXPECT_TRUE(WrapperTools::getInstalledPackageIDs()->empty());
    // A failing call and an answer that is no text reach the caller.
    tools->answer("getInstalledPackages", 7);
    EXPECT_THROW(WrapperTools::getInstalledPackages(), rt::Error);
    tools->fail("getInstalledPackages", "denied");
    EXPECT_THROW(WrapperTools::getInstalledPackageLabels(), rt::Error);
    tools->fail("getLocaleCountry", "denied");
    EXPECT_THROW(WrapperTools::getLocaleCountry(), rt::Error);
}

TEST_F(ToolBridgeTest, EachCallAnswersItsFallbackWithoutTheExtensionOrWhenItFails) {
    run(dir_);
    EXPECT_EQ(WrapperTools::getMouseX(), -1);
    EXPECT_EQ(WrapperTools::getMouseY(), -1);
    EXPECT_EQ(WrapperTools::getLocaleCountry(), "");
    EXPECT_EQ(kmr::kudi::KUDI::getPackageName(), "unknown");
    auto hashed = WrapperTools::getDeviceID();
    EXPECT_EQ(hashed, WrapperTools::hashId(stored(dir_)));

    auto tools = rt::ScriptedProvider::install(WrapperTools::kExtensionId);
    auto kudi = rt::ScriptedProvider::install("com.kmr.kudi");
    run(dir_);
    for (const char* f : {"getMouseX", "getAndroidID", "makeToast", "launchNabiStore", "initPocketChange",
                          "chartBoostShowMoreApps"})
        tools->fail(f, "broken");
    tools->answer("getMouseY", "12");  // no number: 0
    tools->answer("getLocaleCountry", "NZ");
    kudi->fail("getKUDI", "broken");
    kudi->fail("getPackageName", "broken");
    kudi->fail("log", "broken");
    EXPECT_EQ(WrapperTools::getMouseX(), -1);
    EXPECT_EQ(WrapperTools::getMouseY(), 0);
    EXPECT_EQ(WrapperTools::getLocaleCountry(), "NZ");
    EXPECT_EQ(WrapperTools::getDeviceID(), hashed);
    EXPECT_NO_THROW(WrapperTools::makeToast("hi"));
    EXPECT_NO_THROW(WrapperTools::launchNabiStore("app"));
    EXPECT_NO_THROW(WrapperTools::initPocketChange("app"));
    EXPECT_NO_THROW(WrapperTools::chartBoostShowMoreApps());
    EXPECT_NO_THROW(kmr::kudi::KUDI::logcat({"tag", "text"}));
    // A failing device-id extension does not make every such device "" either.
    EXPECT_EQ(kmr::kudi::KUDI::getKUDI(), hashed);
    EXPECT_EQ(kmr::kudi::KUDI::getPackageName(), "");

    tools->answer("getAndroidID", "abc");
    tools->answer("getMouseX", 311.5);
    kudi->answer("getKUDI", "device-7");
    EXPECT_EQ(WrapperTools::getDeviceID(), "352441C2-024D0127");
    EXPECT_EQ(WrapperTools::getAndroidID(), "352441C2-024D0127");
    EXPECT_EQ(WrapperTools::getMouseX(), 311.5);
    EXPECT_EQ(kmr::kudi::KUDI::getKUDI(), "device-7");
}

TEST_F(ToolBridgeTest, NativeCallsPassTheirArgumentsInOrder) {
    auto tools = rt::ScriptedProvider::install(WrapperTools::kExtensionId);
    auto kudi = rt::ScriptedProvider::install("com.kmr.kudi");
    auto os = rt::ScriptedProvider::install(brindlecove::android::AndroidOS::kExtensionId);
    run(dir_);
    WrapperTools::submitGameCircleScore("board", 42, "user");
    WrapperTools::setGameCircleAchievementProgress("ach", 50.5);
    WrapperTools::chartBoostShowInterstitial();
    WrapperTools::chartBoostShowInterstitial("level_end");
    tools->fail("chartBoostShowInterstitial", "no fill");
    WrapperTools::chartBoostShowInterstitial();
    kmr::kudi::KUDI::logcat({"tag", 3, "text"});
    brindlecove::android::AndroidOS::launchViewIntent("snappcloud://app/123");
    os->fail("makeToast", "no window");
    EXPECT_NO_THROW(brindlecove::android::AndroidOS::makeToast("hi"));

    auto args = [](const rt::ScriptedProvider& p, const std::string& name, int nth = 0) {
        std::vector<std::string> out;
        for (auto& c : p.calls()) {
            if (c.name != name || nth-- > 0) continue;
            for (auto& a : c.args) out.push_back(a.toString());
            return out;
        }
        return std::vector<std::string>{"<not called>"};
    };
    EXPECT_EQ(args(*tools, "submitGameCircleScore"), (std::vector<std::string>{"board", "42", "user"}));
    EXPECT_EQ(args(*tools, "setGameCircleAchievementProgress"), (std::vector<std::string>{"ach", "50.5"}));
    EXPECT_EQ(args(*tools, "chartBoostShowInterstitial"), std::vector<std::string>{});  // no argument at all
    EXPECT_EQ(args(*tools, "chartBoostShowInterstitial", 1), std::vector<std::string>{"level_end"});
    EXPECT_EQ(args(*kudi, "log"), (std::vector<std::string>{"tag", "3", "text"}));
    EXPECT_EQ(args(*os, "launchViewIntent"), std::vector<std::string>{"snappcloud://app/123"});
    // Each show is logged through the native log; the failure has its own line.
    std::vector<std::string> logged;
    for (auto& c : tools->calls())
        if (c.name == "logDebug") logged.push_back(c.args.at(1).toString());
    EXPECT_EQ(logged,
              (std::vector<std::string>{"chartBoostShowInterstitial", "chartBoostShowInterstitial",
                                        "chartBoostShowInterstitial", "chartBoostShowInterstitial Error"}));
}

TEST_F(ToolBridgeTest, StatusLogsAreRegisteredOnceAndOnlyWithTheExtension) {
    run(dir_);
    WrapperTools::initGameCircle();  // nothing without the extension
    auto tools = rt::ScriptedProvider::install(WrapperTools::kExtensionId);
    run(dir_);
    WrapperTools::initGameCircle();
    WrapperTools::initGameCircle();
    WrapperTools::initChartBoost("app", "signature");
    tools->emitStatus("zkGameCircleReady", "info");
    tools->emitStatus("somethingElse", "info");
    runtime_->advance(0);
    std::vector<std::string> logged;
    for (auto& c : tools->calls())
        if (c.name == "logDebug") logged.push_back(c.args.at(0).toString() + "|" + c.args.at(1).toString());
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "WrapperToolsLib|GameCircle Ready Event: [StatusEvent type=\"status\" "
                          "code=\"zkGameCircleReady\" level=\"info\"]",
                          "EVENT|zkGameCircleReady", "EVENT|somethingElse"}));
    EXPECT_EQ(tools->count("initGameCircle"), 2);
}

}  // namespace
