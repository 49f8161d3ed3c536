// Loading the test code module: domains and class-level state, the document on the stage,
// uncaught errors of the module's handlers, unloading, and where code may come from.
#include <gtest/gtest.h>

#include "ModuleTestSupport.h"
#include "rt/storage/Files.h"
#include "rt/core/ClassState.h"
#include "rt/module/ApplicationDomain.h"
#include "rt/module/UncaughtErrorEvent.h"

namespace rt::test {
namespace {

// Names the module both as an address for the loader and as a file under APP_DIR.
constexpr const char* kModule = "testmodule.mod";

// Builds on ModuleTest, which supplies the runtime, the stage, the log and the helpers that make
// loaders and collect their events. counterOf reaches the module's Counter class, through whose
// class-level fields the tests see what the module has done.
class LoaderCodeTest : public ModuleTest {
protected:
    // Loads the module and checks that load returns before any event arrives and that the four
    // events come in this order. The checks do not stop the test, so the loader is returned even
    // if they fail. With the default context the module gets a domain of its own.
    std::shared_ptr<Loader> loadModule(const LoaderContext& ctx = {}) {
        auto loader = makeLoader();
        auto outcome = load(loader, kModule, ctx);
        EXPECT_FALSE(outcome.anythingInsideLoad);
        EXPECT_EQ(outcome.events, (std::vector<std::string>{"open", "progress", "init", "complete"}))
            << outcome.errorText;
        return loader;
    }
    static ClassPtr counterOf(const std::shared_ptr<Loader>& loader) {
        return loader->applicationDomain()->getDefinition("com.test.Counter");
    }
};

TEST_F(LoaderCodeTest, EachLoadIntoANewDomainHasItsOwnClassLevelState) {
    auto a = loadModule();
    auto b = loadModule();
    ASSERT_TRUE(counterOf(a) && counterOf(b));
    EXPECT_NE(counterOf(a), counterOf(b));
    counterOf(a)->call("increment");
    counterOf(a)->call("add", {Value(5)});
    EXPECT_EQ(counterOf(a)->get("count").toInt(), 6);
    EXPECT_EQ(counterOf(b)->get("count").toInt(), 0);
    // Separate mappings too: the module's C++ statics are not shared.
    EXPECT_EQ(counterOf(a)->get("imageRegistrations").toInt(), 1);
    EXPECT_EQ(counterOf(b)->get("imageRegistrations").toInt(), 1);
}

TEST_F(LoaderCodeTest, ASecondLoadIntoTheSameDomainKeepsTheClassesAndTheirState) {
    auto first = loadModule();
    counterOf(first)->call("increment");
    // Passing the first loader's domain makes the second load reuse the classes found there, so
    // the count of 1 is kept rather than reset.
    auto second = loadModule(LoaderContext{first->applicationDomain()});
    EXPECT_EQ(second->applicationDomain(), first->applicationDomain());
    EXPECT_EQ(counterOf(second), counterOf(first));
    EXPECT_EQ(counterOf(second)->get("count").toInt(), 1);
    // Both documents exist, made by the one class.
    EXPECT_NE(first->content(), second->content());
    EXPECT_EQ(second->content()->className(), "TestDocument");
}

TEST_F(LoaderCodeTest, UnloadingResetsTheModulesClassLevelStateAndDropsWhatItHeld) {
    auto loader = loadModule();
    auto thing = DynamicObject::make();
    std::weak_ptr<Object> watched = thing;
    counterOf(loader)->call("hold", {Value(thing)});
    // From here the module's class-level state is the only owner, so watched tells when the module
    // lets go.
    thing.reset();
    auto other = loadModule();  // a second mapping, whose state is its own
    counterOf(other)->call("hold", {Value("kept")});
    ASSERT_FALSE(watched.expired()) << "the module's class-level state holds it";
    loader->unload();
    runtime_->advance(1);
    EXPECT_TRUE(watched.expired()) << "an unloaded module keeps nothing alive";
    // The second mapping keeps its value, so the reset is confined to the unloaded one.
    EXPECT_TRUE(counterOf(other)->call("held").strictEquals(Value("kept")));
}

TEST_F(LoaderCodeTest, ResettingAllClassLevelStateReachesLoadedModules) {
    auto loader = loadModule();
    counterOf(loader)->call("hold", {Value("something")});
    resetClassState();
    EXPECT_TRUE(counterOf(loader)->call("held").isUndefined());
}

TEST_F(LoaderCodeTest, ClassesAreFoundByFullNameThroughTheDomainAndItsParents) {
    auto loader = loadModule();
    auto domain = loader->applicationDomain();
    EXPECT_TRUE(domain->hasDefinition("TestDocument"));
    EXPECT_TRUE(domain->hasDefinition("com.test.Counter"));
    EXPECT_FALSE(domain->hasDefinition("Counter"));        // only the full name finds it
    EXPECT_TRUE(domain->hasDefinition("rt.ContentPack"));  // from the system domain
    // The search goes up to parents only; the system domain does not look down into a module's
    // domain.
    EXPECT_EQ(ApplicationDomain::system()->getDefinition("com.test.Counter"), nullptr);
}

TEST_F(LoaderCodeTest, ClassFieldsAndOperationsAreReachedByName) {
    auto counter = counterOf(loadModule());
    counter->set("label", Value("seven"));
    EXPECT_EQ(counter->get("label").toString(), "seven");
    EXPECT_EQ(counter->call("add", {Value(7)}).toInt(), 7);
    // Caught by hand instead of with EXPECT_THROW because the error number is checked too. The
    // FAIL is reached only if set returns.
    try {
        counter->set("noSuchField", Value(1));
        FAIL() << "writing a missing class field must raise";
    } catch (const Error& e) {
        EXPECT_EQ(e.errorID(), errors::kCannotCreateProperty);
    }
    EXPECT_THROW(counter->call("noSuchOperation"), Error);
}

TEST_F(LoaderCodeTest, TheDocumentIsOnTheStageWithTheModulesDeclaredSizeBeforeCompletion) {
    auto loader = makeLoader();
    bool onStageAtComplete = false;
    // Starts at -1 so that a missing init event differs from a count of 0.
    int stageEventsAtInit = -1;
    // Both listeners are added before the load starts. At init the document already exists and has
    // had its one stage event.
    loader->info()->addEventListener(
        "init", [&](Event&) { stageEventsAtInit = loader->content()->get("stageEvents").toInt(); });
    loader->info()->addEventListener("complete", [&](Event&) {
        onStageAtComplete = loader->content() && loader->content()->stage() == stage_;
    });
    load(loader, kModule);
    EXPECT_TRUE(onStageAtComplete);
    EXPECT_EQ(stageEventsAtInit, 1);
    EXPECT_EQ(loader->content()->parent(), loader);
    EXPECT_EQ(loader->info()->frameRate(), 24);
    EXPECT_EQ(loader->info()->width(), 320);
    EXPECT_EQ(loader->info()->height(), 480);
}

TEST_F(LoaderCodeTest, AnErrorInTheModulesHandlerReachesItsLoaderAndTheLoopGoesOn) {
    auto loader = loadModule();
    auto other = loadModule();
    std::vector<std::pair<int, std::string>> seen;
    std::string stack;
    // Each loader has its own place for uncaught errors; the second loader, of the same module
    // file, must hear nothing.
    loader->info()->uncaughtErrorEvents()->addEventListener("uncaughtError", [&](Event& e) {
        auto& u = dynamic_cast<UncaughtErrorEvent&>(e);
        seen.emplace_back(u.errorID, u.text);
        stack = u.stackTrace;
    });
    int otherErrors = 0;
    other->info()->uncaughtErrorEvents()->addEventListener("uncaughtError", [&](Event&) { ++otherErrors; });
    bool laterTimerRan = false;
    // The error comes at 10 and the runtime's own timer at 20, so the advance of 30 passes both
    // and shows that the error did not stop the loop.
    loader->content()->call("raiseLater", {Value(10)});
    runtime_->setTimeout([&] { laterTimerRan = true; }, 20);
    runtime_->advance(30);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 4242);
    EXPECT_EQ(seen[0].second, "module handler failed");
    EXPECT_EQ(stack, "at TestDocument/raiseLater()");
    EXPECT_EQ(otherErrors, 0);
    EXPECT_TRUE(laterTimerRan);
    EXPECT_TRUE(logMentions("module handler failed"));
}

TEST_F(LoaderCodeTest, UnloadStopsTheModulesTimerAndDropsItsDocument) {
    auto loader = loadModule();
    // Holding the class keeps its fields readable after the unload; it does not keep the document
    // alive, as the last check shows.
    auto counter = counterOf(loader);
    int unloads = 0;
    loader->info()->addEventListener("unload", [&](Event&) { ++unloads; });
    loader->content()->call("startTicker", {Value(100)});
    // 350 covers the ticks at 100, 200 and 300. The further 500 would bring five more, at 400 to
    // 800, if the timer still ran.
    runtime_->advance(350);
    EXPECT_EQ(counter->get("ticks").toInt(), 3);
    std::weak_ptr<DisplayObject> document = loader->content();
    loader->unload();
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_EQ(unloads, 1);
    runtime_->advance(500);
    EXPECT_EQ(counter->get("ticks").toInt(), 3);
    EXPECT_TRUE(document.expired());
}

TEST_F(LoaderCodeTest, DroppingTheLoaderEndsTheModuleToo) {
    auto loader = loadModule();
    auto counter = counterOf(loader);
    loader->content()->call("startTicker", {Value(100)});
    runtime_->advance(150);
    // The stage holds the loader as a child, so both this and the local reference must go before
    // the loader can end. One tick, at 100, has happened by then.
    stage_->removeChild(loader);
    loader.reset();
    runtime_->advance(500);
    EXPECT_EQ(counter->get("ticks").toInt(), 1);
}

TEST_F(LoaderCodeTest, UnloadingFromInsideTheModulesOwnHandlerIsSafe) {
    auto loader = loadModule();
    auto counter = counterOf(loader);
    std::weak_ptr<DisplayObject> document = loader->content();
    // The module calls this back, so the module's own code is on the call stack while its last
    // outside owners are dropped.
    auto fn = Value::function([&](const Args&) {
        loader->unload();
        stage_->removeChild(loader);
        loader.reset();  // the last outside reference to the loader, its domain and the module
        return Value();
    });
    document.lock()->call("callLater", {fn, Value(counter), Value(5)});
    counter.reset();
    runtime_->advance(10);  // the handler goes on using the module's code after the unload
    runtime_->advance(10);
    EXPECT_TRUE(document.expired());
}

TEST_F(LoaderCodeTest, WeakReferencesOutliveAnUnloadedModuleAndTheNextLoadStartsFresh) {
    // Declared outside the block so that they survive the loader and the strong references taken
    // inside it.
    std::weak_ptr<ClassObject> counter;
    std::weak_ptr<DisplayObject> document;
    {
        auto loader = loadModule();
        counterOf(loader)->call("add", {Value(3)});
        // Together with the add above this leaves count at 3 and ticks at 2 before the unload, so
        // the zeros after the next load prove a fresh start.
        loader->content()->call("startTicker", {Value(10)});
        runtime_->advance(25);
        counter = counterOf(loader);
        document = loader->content();
        loader->unload();
        stage_->removeChild(loader);
    }
    runtime_->advance(10);
    EXPECT_TRUE(counter.expired());
    EXPECT_TRUE(document.expired());
    // The weak references are let go only now, after every strong one: the module's code they
    // need for that must still be there.
    counter.reset();
    document.reset();
    auto again = loadModule();
    EXPECT_EQ(counterOf(again)->get("count").toInt(), 0);
    EXPECT_EQ(counterOf(again)->get("ticks").toInt(), 0);
    EXPECT_EQ(counterOf(again)->get("imageRegistrations").toInt(), 1);  // a new mapping, not the old one
}

TEST_F(LoaderCodeTest, CodeFromOutsideTheApplicationFolderIsRefused) {
    auto bytes = readFile(std::filesystem::path(APP_DIR) / kModule);
    ASSERT_FALSE(bytes.empty());
    // The copy has the same bytes as the application's file, so only where it comes from can be
    // the reason for the refusal.
    auto stored = writeStorageFile("stored.mod", bytes);
    // Covers load by name and by file address, and loadBytes with an origin that is foreign,
    // absent, untrue or missing. The appended x makes the bytes differ from the file they claim to
    // be, so naming an application file is not enough.
    struct Case {
        const char* what;
        std::function<void(Loader&)> start;
    } cases[] = {
        {"a stored copy by storage name", [](Loader& l) { l.load("app-storage:/stored.mod"); }},
        {"a stored copy by file address", [&](Loader& l) { l.load("file://" + stored.string()); }},
        {"bytes from the storage folder",
         [&](Loader& l) { l.loadBytes(bytes, {}, "app-storage:/stored.mod"); }},
        {"bytes of no known origin", [&](Loader& l) { l.loadBytes(bytes); }},
        {"other bytes naming an application file", [&](Loader& l) { l.loadBytes(bytes + "x", {}, kModule); }},
        {"bytes naming a missing application file",
         [&](Loader& l) { l.loadBytes(bytes, {}, "app:/no-such-module.mod"); }},
        {"a name leaving the application folder", [](Loader& l) { l.load("../outside/testmodule.mod"); }},
    };
    for (auto& c : cases) {
        // Each refusal must also leave a line in the log, so the count is taken before the case
        // runs.
        size_t linesBefore = logLines_.size();
        auto loader = makeLoader();
        auto outcome = run(loader, [&] { c.start(*loader); });
        EXPECT_FALSE(outcome.anythingInsideLoad) << c.what;
        EXPECT_EQ(outcome.events.back(), "securityError") << c.what;
        EXPECT_FALSE(outcome.has("complete")) << c.what;
        EXPECT_EQ(loader->content(), nullptr) << c.what;
        EXPECT_GT(logLines_.size(), linesBefore) << c.what;
    }
    EXPECT_TRUE(logMentions(stored.string()));
    // The same bytes from the application folder are code we may run.
    auto loader = makeLoader();
    auto outcome = run(loader, [&] { loader->loadBytes(bytes, {}, kModule); });
    EXPECT_TRUE(outcome.has("complete")) << outcome.errorText;
}

TEST_F(LoaderCodeTest, MissingOrUnreadableFilesGiveIoErrors) {
    writeStorageFile("junk.mod", "this is no module");
    // The storage file that is not code gives an IO error, not the security error that a module
    // stored there gives.
    for (const char* url : {"no-such-module.mod", "app-storage:/no-such.mod", "app-storage:/junk.mod"}) {
        auto loader = makeLoader();
        auto outcome = load(loader, url);
        EXPECT_EQ(outcome.events.back(), "ioError") << url;
        EXPECT_FALSE(outcome.has("complete")) << url;
    }
    // A damaged code image inside the application folder is an IO error, not a crash.
    auto appCopy = std::filesystem::path(APP_DIR) / "broken-test-copy.mod";
    // The literal is split because the E would otherwise be read as another hex digit after \x7f.
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the load.
    std::ofstream(appCopy, std::ios::binary) << std::string(
                                                    "\x7f"
                                                    "ELF",
                                                    4)
                                             << "broken";
    auto loader = makeLoader();
    auto outcome = load(loader, "broken-test-copy.mod");
    // Taken away before the checks, which do not need it, so that no broken module stays in the
    // application folder.
    std::filesystem::remove(appCopy);
    EXPECT_EQ(outcome.events.back(), "ioError");
    EXPECT_FALSE(outcome.has("complete"));
    // A module built for another module interface is refused before any of its code runs.
    auto old = makeLoader();
    auto refused = load(old, "badabimodule.mod");
    EXPECT_EQ(refused.events.back(), "ioError");
    EXPECT_TRUE(logMentions("module interface"));
}

TEST_F(LoaderCodeTest, CloseCancelsALoadInProgress) {
    auto loader = makeLoader();
    // Both calls run before the runtime turns, so not even the open event may arrive.
    auto outcome = run(loader, [&] {
        loader->load(kModule);
        loader->close();
    });
    EXPECT_TRUE(outcome.events.empty());
    EXPECT_EQ(loader->content(), nullptr);
}

}  // namespace
}  // namespace rt::test
