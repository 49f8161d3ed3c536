// The program's figures, each beside a reference measured in the same run, and at the end one table
// (figure, reference, ratio, goal). The pictures come from the shipped packs in the application folder.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>

#include "GameScreens.h"
#include "core/AssetLibrary.h"
#include "core/GameState.h"
#include "display/CairoPixels.h"
#include "rt/core/ClassState.h"
#include "rt/core/Log.h"
#include "rt/core/Runtime.h"
#include "rt/display/Bitmap.h"
#include "rt/display/BitmapData.h"
#include "rt/display/DropShadowFilter.h"
#include "rt/display/Renderer.h"
#include "rt/display/Sprite.h"
#include "rt/display/Stage.h"
#include "rt/module/ZipReader.h"
#include "rt/net/URLLoader.h"
#include "rt/text/TextField.h"
#include "rt/text/TextFormat.h"
#include "transitions/TransitionManager.h"

// Timed benchmarks set each figure beside a reference run in the same process, and a closing table
// gives the ratios. Most benchmarks build their scene, runtime or encoded pictures before their
// timed loop, so set-up stays out of the measurement. The benchmark macros register the runs as
// statics; main runs them through a Collector, which keeps the results by name in microseconds.
// printTable then looks those names up as plain strings, so renaming a benchmark means renaming
// its rows too.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using wrenfold::core::AssetLibrary;

constexpr int kWidth = 600, kHeight = 1024, kSceneHeight = 820;
const std::string kGameName = "larkspurquest";
// Built from kGameName, so it must stay below it: statics of one source file are initialised in
// the order they are written.
const fs::path kPackDir = fs::path(APP_DIR) / kGameName;

// Binary mode keeps the archive's bytes as they are. A file that cannot be opened gives an empty
// string, not an exception.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The encoded pictures of one pack, by asset name, each file once.
std::map<std::string, std::string> encodedPictures(const std::string& packFile) {
    std::map<std::string, std::string> out;
    // packFile is taken relative to the pack folder, so a name starting with "../" reaches the
    // application folder above it. An archive that cannot be opened or has no manifest gives an
    // empty map.
    auto zip = rt::ZipReader::open(readFile(kPackDir / packFile));
    std::string text;
    if (!zip || !zip->read("manifest.json", text)) return out;
    std::set<std::string> seen;
    // With exceptions switched off, broken JSON comes back as a discarded value, which is not an
    // object and so fails the test on the next line.
    auto manifest = nlohmann::json::parse(text, nullptr, false);
    if (!manifest.is_object() || !manifest["entries"].is_array()) return out;
    for (const auto& e : manifest["entries"]) {
        if (e.value("kind", "") != "bitmap") continue;
        std::string file = e.value("file", "");
        // Several entries may point at one file. The first one supplies the name and the later
        // ones are dropped, so a shared picture is not decoded twice by the benchmarks that time
        // decoding.
        if (!seen.insert(file).second) continue;
        std::string bytes;
        if (zip->read(file, bytes)) out[e.value("name", "")] = std::move(bytes);
    }
    return out;
}

// The two packs with text names and then 0.mod to 19.mod: 22 in all, the number the table's rows
// quote.
std::vector<std::string> allPacks() {
    std::vector<std::string> packs = {"audioEmbed.mod", "menuEmbed.mod"};
    for (int i = 0; i < 20; ++i) packs.push_back(std::to_string(i) + ".mod");
    return packs;
}

// Measured once, first of all, so that the baseline is the process's own.
void BM_ResidentAfterScenePacks(benchmark::State& state);
// Benchmarks run in the order they are registered, which is why the function is declared ahead of
// its body. One iteration only: the body does not empty the library between rounds and adds up the
// decoded bytes, so a second round would start from a grown process and count the pictures again.
BENCHMARK(BM_ResidentAfterScenePacks)->Iterations(1);

// ---- the play frame ----

struct Item {
    std::shared_ptr<rt::BitmapData> picture;
    double x, y;
};

// The play screen as the game builds it: the interface picture (the whole stage, the panel its lower
// part) under scene 0's pictures in scene-XML order at their positions.
struct PlayPictures {
    std::shared_ptr<rt::BitmapData> interface;
    // Drawing order, back to front. The first item is the background; the later ones are the
    // objects that the benchmarks move, fade or turn.
    std::vector<Item> items;

    // The static is filled on the first call and then shared by the renderer's scenes and the raw
    // Cairo runs, so both draw the same decoded pictures. Callers fetch it before their timed
    // loop, which keeps decoding out of the figures.
    static const PlayPictures& get() {
        static PlayPictures p = [] {
            PlayPictures out;
            auto menu = encodedPictures("menuEmbed.mod");
            if (auto it = menu.find("images/menu/interface.jpg"); it != menu.end())
                out.interface = rt::BitmapData::decode(it->second);
            // A plain opaque picture of the full stage size stands in when the pack has no
            // interface picture or it does not decode, so the bottom layer is there in any case.
            if (!out.interface) out.interface = std::make_shared<rt::BitmapData>(kWidth, kHeight, false, 0xFF5A3A22);
            auto encoded = encodedPictures("0.mod");
            pugi::xml_document doc;
            doc.load_file(SCENES_XML);
            // pugixml hands out null nodes for whatever is not found, so a scene file that did not
            // load simply makes this loop run zero times.
            for (auto item : doc.child("scenes").find_child_by_attribute("scene", "name", "0").children("item")) {
                auto it = encoded.find(item.attribute("source").value());
                // Scene entries without a picture in the pack are passed over, as are those that
                // do not decode, so each item kept has something to draw.
                if (it == encoded.end()) continue;
                if (auto pic = rt::BitmapData::decode(it->second))
                    out.items.push_back({pic, item.attribute("x").as_double(), item.attribute("y").as_double()});
            }
            return out;
        }();
        return p;
    }
};

std::shared_ptr<rt::TextField> shadowedText(const std::string& text, double x, double y) {
    auto tf = rt::TextField::create();
    tf->setDefaultTextFormat(rt::TextFormat("Cooper Black", 28, 0xFFF4D0));
    tf->setAutoSize(rt::TextFieldAutoSize::Left);
    tf->setText(text);
    tf->setX(x);
    tf->setY(y);
    tf->setFilters({std::make_shared<rt::DropShadowFilter>(2, 45, 0x000000, 0.8, 3, 3)});
    return tf;
}

// A hand-built display tree: the interface at the bottom, a sprite with the scene pictures above
// it, and the two texts on top. The frame and the renderer live as long as the scene, so one draw
// can build on what the last one left.
struct PlayScene {
    rt::StagePtr stage = rt::Stage::create(kWidth, kHeight);
    rt::BitmapData frame{kWidth, kHeight, false, 0};
    rt::Renderer renderer;
    std::vector<std::shared_ptr<rt::Bitmap>> objects;
    std::shared_ptr<rt::TextField> clock, score;

    explicit PlayScene(bool turned = false) {
        const auto& pics = PlayPictures::get();
        stage->addChild(std::make_shared<rt::Bitmap>(pics.interface));
        auto scene = std::make_shared<rt::Sprite>();
        stage->addChild(scene);
        int i = 0;
        for (const auto& item : pics.items) {
            auto b = std::make_shared<rt::Bitmap>(item.picture);
            b->setX(item.x);
            b->setY(item.y);
            // Gives each object its own angle and size while the background stays upright. Object
            // 3 is turned by 3 * 7 + 3 = 24 degrees at scale 0.8 + 3 * 0.1 = 1.1; object 5 is
            // turned by 38 degrees and is back at scale 0.8.
            if (turned && i > 0) {
                b->setRotation(i * 7.0 + 3);
                b->setScaleX(0.8 + (i % 5) * 0.1);
                b->setScaleY(0.8 + (i % 5) * 0.1);
                b->setSmoothing(true);
            }
            scene->addChild(b);
            // As the background is left out, objects[k] shows the picture of items[k + 1]. The raw
            // Cairo run of the turned pictures relies on that offset.
            if (i++ > 0) objects.push_back(b);  // the first is the background
        }
        clock = shadowedText("04:59", 40, kSceneHeight + 40);
        score = shadowedText("Score: 1200", 360, kSceneHeight + 40);
        stage->addChild(clock);
        stage->addChild(score);
        // One draw before any timing, so that the first timed frame of the single-change
        // benchmarks starts from a finished picture and not from an empty one.
        renderer.render(*stage, frame);
    }
    void draw() { benchmark::DoNotOptimize(renderer.render(*stage, frame)); }
};

void BM_PlayFrameFull(benchmark::State& state) {
    PlayScene s;
    for (auto _ : state) {
        // Nothing in the tree changes between iterations, so the stage has to be marked by hand to
        // ask for a full redraw.
        s.stage->setNeedsRedraw(true);
        s.draw();
    }
}
BENCHMARK(BM_PlayFrameFull)->Unit(benchmark::kMicrosecond);

// The same pictures painted one over the other with plain Cairo, nothing skipped.
void BM_PlayFrameRawCairo(benchmark::State& state) {
    const auto& pics = PlayPictures::get();
    rt::BitmapData frame(kWidth, kHeight, false, 0);
    // The surfaces are made once, before the loop; only the context is created anew for each
    // frame. The timed part is therefore mostly painting.
    auto target = rt::detail::surfaceOf(frame);
    std::vector<rt::detail::SurfacePtr> sources;
    for (const auto& item : pics.items) sources.push_back(rt::detail::sourceOf(*item.picture));
    auto interface = rt::detail::sourceOf(*pics.interface);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target.get());
        // The interface first and then the items in list order, the same stacking as PlayScene.
        // The two text fields are not painted here.
        cairo_set_source_surface(cr, interface.get(), 0, 0);
        cairo_paint(cr);
        for (size_t i = 0; i < sources.size(); ++i) {
            cairo_set_source_surface(cr, sources[i].get(), pics.items[i].x, pics.items[i].y);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target.get());
        // Makes the compiler treat the pixels as read, so the painting cannot be dropped as work
        // without a result.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrameRawCairo)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameMemcpy(benchmark::State& state) {
    // Four bytes a pixel, so 600 * 1024 * 4 = 2,457,600 bytes are copied each round. Filling both
    // buffers beforehand means their memory has been touched before the timing starts.
    std::vector<uint8_t> from(static_cast<size_t>(kWidth) * kHeight * 4, 7), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlayFrameMemcpy)->Unit(benchmark::kMicrosecond);

// One change per frame, drawn as the renderer sees fit (only what changed).
void BM_PlayFrameAlphaTween(benchmark::State& state) {
    PlayScene s;
    // An object from the middle of the drawing order, so there are usually pictures both under and
    // over it. at() throws if the scene has no objects.
    auto object = s.objects.at(s.objects.size() / 2);
    int step = 0;
    for (auto _ : state) {
        // The alpha climbs from 0.2 in steps of 0.06 to 0.74 and then falls back to 0.2. Two
        // frames in a row never have the same value, so every draw has a change to show.
        object->setAlpha(0.2 + 0.6 * (step++ % 10) / 10.0);
        s.draw();
    }
}
BENCHMARK(BM_PlayFrameAlphaTween)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameMoveOnePixel(benchmark::State& state) {
    PlayScene s;
    auto object = s.objects.at(s.objects.size() / 2);
    int step = 0;
    for (auto _ : state) {
        // Step 0 moves right and step 1 moves back, so the object swings between two neighbouring
        // positions and does not drift away, however many iterations the library chooses.
        object->setX(object->x() + (step++ % 2 ? -1 : 1));
        s.draw();
    }
}
BENCHMARK(BM_PlayFrameMoveOnePixel)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameClockText(benchmark::State& state) {
    PlayScene s;
    int step = 0;
    for (auto _ : state) {
        // Counts down from 4:59 and starts again, as a round's clock would.
        int t = 299 - step++ % 300;
        // Five characters and the terminator fit. Step 0 writes 04:59, step 299 writes 00:00 and
        // step 300 is at 04:59 again.
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", t / 60, t % 60);
        s.clock->setText(text);
        s.draw();
    }
}
BENCHMARK(BM_PlayFrameClockText)->Unit(benchmark::kMicrosecond);

// ---- turned and scaled pictures that change every frame ----

double turnStep(int step) { return (step % 2) ? 0.5 : -0.5; }

void BM_TurnedChangingRenderer(benchmark::State& state) {
    PlayScene s(true);
    int step = 0;
    for (auto _ : state) {
        // Steps alternate between -0.5 and +0.5 degrees: an object that starts at 10 goes to 9.5,
        // back to 10 and so on. Each frame has a new angle, yet the scene stays much the same over
        // the whole run.
        double d = turnStep(step++);
        for (auto& o : s.objects) o->setRotation(o->rotation() + d);
        s.draw();
    }
}
BENCHMARK(BM_TurnedChangingRenderer)->Unit(benchmark::kMicrosecond);

// The same turned pictures drawn straight through their matrices with Cairo.
void BM_TurnedChangingRawCairo(benchmark::State& state) {
    // This scene only supplies the positions, angles and scales. Its own renderer is not called in
    // the loop; the drawing goes to the separate frame below.
    PlayScene s(true);
    const auto& pics = PlayPictures::get();
    rt::BitmapData frame(kWidth, kHeight, false, 0);
    auto target = rt::detail::surfaceOf(frame);
    std::vector<rt::detail::SurfacePtr> sources;
    for (const auto& item : pics.items) sources.push_back(rt::detail::sourceOf(*item.picture));
    auto interface = rt::detail::sourceOf(*pics.interface);
    int step = 0;
    for (auto _ : state) {
        double d = turnStep(step++);
        for (auto& o : s.objects) o->setRotation(o->rotation() + d);
        cairo_t* cr = cairo_create(target.get());
        cairo_set_source_surface(cr, interface.get(), 0, 0);
        cairo_paint(cr);
        // The background is not among s.objects and is not turned, so it is painted from items[0]
        // before the loop over the objects.
        cairo_set_source_surface(cr, sources[0].get(), pics.items[0].x, pics.items[0].y);
        cairo_paint(cr);
        for (size_t i = 0; i < s.objects.size(); ++i) {
            const auto& o = *s.objects[i];
            cairo_save(cr);
            // Cairo applies these to the picture in reverse: it is scaled, then turned about its
            // own top left corner, then moved into place. Cairo wants radians, hence the
            // conversion from degrees.
            cairo_translate(cr, o.x(), o.y());
            cairo_rotate(cr, o.rotation() * M_PI / 180);
            cairo_scale(cr, o.scaleX(), o.scaleY());
            // The source is set after the transforms because Cairo ties a pattern to the matrix in
            // force at that moment. The index is one ahead since source 0 is the background.
            cairo_set_source_surface(cr, sources[i + 1].get(), 0, 0);
            // The filter belongs to the pattern that the line above has just made, so it has to be
            // set again for each picture.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TurnedChangingRawCairo)->Unit(benchmark::kMicrosecond);

// ---- packs ----

// A runtime on the manual clock over the application folder, as the game has it.
struct LibraryRun {
    std::string storage;
    std::unique_ptr<rt::Runtime> runtime;
    int sink;
    LibraryRun() {
        // The process id in the name keeps two runs of the program at the same time out of each
        // other's storage.
        storage = (fs::temp_directory_path() / ("figures-" + std::to_string(getpid()))).string();
        fs::create_directories(storage);
        runtime = std::make_unique<rt::Runtime>(rt::Runtime::Options{
            .manualClock = true, .seed = 7, .storageDir = storage, .applicationDir = APP_DIR});
        // A sink that discards its input. Its id is kept so that the destructor can remove this
        // one.
        sink = rt::addLogSink([](rt::LogLevel, std::string_view, std::string_view) {});
        rt::resetClassState();
    }
    ~LibraryRun() {
        // The order matters: class state and the sink go while the runtime still exists, and the
        // folder is deleted only once the runtime that was given it is gone. The error_code form
        // of remove_all reports a failure through ec and does not throw from a destructor.
        rt::resetClassState();
        rt::removeLogSink(sink);
        runtime.reset();
        std::error_code ec;
        fs::remove_all(storage, ec);
    }
    // Loads the packs through the asset library and runs the loop until the last has called back.
    void load(const std::vector<std::string>& packs) {
        wrenfold::core::GameState::set("gameName", kGameName);
        size_t arrived = 0;
        for (const auto& p : packs) AssetLibrary::loadAssetSWF(p, [&] { ++arrived; });
        // Each callback adds one to arrived, and the loop stops as soon as every pack has
        // reported. The cap ends the wait if one never does: 100000 turns of 10 ms are 1000
        // seconds on the manual clock, though far less in real time.
        for (int i = 0; i < 100000 && arrived < packs.size(); ++i) {
            rt::URLLoader::waitForNetwork(0);
            runtime->advance(10);
        }
    }
};

void BM_AllPacksThroughLibrary(benchmark::State& state) {
    cpu_set_t cores;
    sched_getaffinity(0, sizeof cores, &cores);
    double load[1] = {0};
    getloadavg(load, 1);
    // Counts the cores this thread may use, not those of the machine, so the pinned variant shows
    // 1. The load average beside it helps to judge a run made on a busy machine.
    state.counters["cores"] = CPU_COUNT(&cores);
    state.counters["load"] = load[0];
    LibraryRun run;
    for (auto _ : state) {
        run.load(allPacks());
        // Emptying the library is done with the timer stopped, so only the loading is counted and
        // the next round begins from a reset library.
        state.PauseTiming();
        AssetLibrary::reset();
        state.ResumeTiming();
    }
}
// Wall-clock time, because the decoding is spread over worker threads whose work the calling
// thread's CPU time would not show.
BENCHMARK(BM_AllPacksThroughLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AllPacksDecodeInOrder(benchmark::State& state) {
    // All packs are read and unzipped before the timing starts, so the loop measures nothing but
    // decoding, one picture after another on the calling thread.
    std::vector<std::string> encoded;
    for (const auto& p : allPacks())
        for (auto& [name, bytes] : encodedPictures(p)) encoded.push_back(std::move(bytes));
    for (auto _ : state)
        for (const auto& bytes : encoded) benchmark::DoNotOptimize(rt::BitmapData::decode(bytes));
}
BENCHMARK(BM_AllPacksDecodeInOrder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same two on one core: the threads the library starts inherit the pinning.
struct OneCore {
    cpu_set_t saved{};
    OneCore() {
        // The old mask is saved first, both to choose from it and to restore it at the end. With
        // cores 2, 3 and 6 allowed, the thread is pinned to core 2; taking a core outside the mask
        // could be refused.
        sched_getaffinity(0, sizeof saved, &saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved, &saved); }
};

void BM_AllPacksThroughLibraryOneCore(benchmark::State& state) {
    // Has to come before the call, so that the runtime built inside already starts under the
    // narrowed mask. The old mask returns when the function ends.
    OneCore pin;
    BM_AllPacksThroughLibrary(state);
}
BENCHMARK(BM_AllPacksThroughLibraryOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AllPacksDecodeInOrderOneCore(benchmark::State& state) {
    OneCore pin;
    BM_AllPacksDecodeInOrder(state);
}
BENCHMARK(BM_AllPacksDecodeInOrderOneCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

size_t residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second number in statm is the resident size in pages, not bytes. With pages of 4096
        // bytes, 50000 of them make 204.8 MB. A file that cannot be opened or read counts as 0.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void BM_ResidentAfterScenePacks(benchmark::State& state) {
    LibraryRun run;
    std::vector<std::string> scenes;
    for (int i = 0; i < 20; ++i) scenes.push_back(std::to_string(i) + ".mod");
    double grown = 0, decoded = 0;
    for (auto _ : state) {
        // Taken after the runtime has been built, so its own memory is not part of the growth.
        size_t before = residentBytes();
        run.load(scenes);
        // What the loop lets go after a load (loaders, archives) has gone by the next frames.
        for (int i = 0; i < 3; ++i) run.runtime->advance(10);
        grown = static_cast<double>(residentBytes() - before);
        // One bitmap can sit in the library under several names; going by its address counts its
        // bytes once. Stride times height is the size of the pixel rows including their padding.
        std::set<const rt::BitmapData*> counted;
        for (const auto& [name, asset] : AssetLibrary::data())
            if (asset.bitmap && counted.insert(asset.bitmap.get()).second)
                decoded += static_cast<double>(asset.bitmap->stride()) * asset.bitmap->height();
    }
    state.counters["resident_MB"] = grown / 1e6;
    state.counters["decoded_MB"] = decoded / 1e6;
}

// ---- start-up ----

double childCpuSeconds(const std::vector<std::string>& args) {
    // The spawn call wants writable char pointers, so argv points into this copy. The copy must
    // not change size afterwards and has to live until the call returns.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added: standard output goes to /dev/null
    // first, and then standard error is made a duplicate of it. The change of folder also affects
    // the child alone.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, APP_DIR);
    pid_t pid = 0;
    double seconds = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage use {};
        // wait4 reports the usage of this one child, whereas getrusage would give the sum over all
        // children waited for so far. User and system time are added: 0.30 s and 0.05 s give 0.35
        // s. The result stays -1 if the child could not be started.
        wait4(pid, &status, 0, &use);
        seconds = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                  static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// The application from its first line until the title menu has been drawn: on the manual clock the
// title shows after the splash and the loading screen, and the script ends the run there.
void BM_StartUpToTitle(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("figures-start-" + std::to_string(getpid()));
    fs::create_directories(dir / "store");
    { std::ofstream(dir / "script.txt") << "wait 7000\n"; }
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run gets an empty store, so none starts from what an earlier one saved.
        fs::remove_all(dir / "store");
        fs::create_directories(dir / "store");
        state.ResumeTiming();
        cpu = childCpuSeconds({(fs::path(APP_DIR) / "larkspur-quest").string(), "--fast", "--storage",
                               (dir / "store").string(), "--script", (dir / "script.txt").string()});
        // With manual time this value becomes the run's real time, so the table's figure is the
        // child's CPU time and not the time spent waiting for it.
        state.SetIterationTime(cpu);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Decoding the pictures the start-up shows: the menu pack's and the splash's.
void BM_StartUpDecodeOnly(benchmark::State& state) {
    std::vector<std::string> encoded;
    for (auto& [name, bytes] : encodedPictures("menuEmbed.mod")) encoded.push_back(std::move(bytes));
    // These packs lie one level above the folder that encodedPictures looks in, hence the "../" in
    // front of the file name.
    for (const auto& entry : fs::directory_iterator(APP_DIR))
        if (entry.path().extension() == ".mod" && entry.path().stem() != "game")
            for (auto& [name, bytes] : encodedPictures("../" + entry.path().filename().string()))
                encoded.push_back(std::move(bytes));
    for (auto _ : state)
        for (const auto& bytes : encoded) benchmark::DoNotOptimize(rt::BitmapData::decode(bytes));
}
BENCHMARK(BM_StartUpDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- the screens a player sees, as the game builds them ----

// What changes from frame to frame on a play screen.
enum class Change { Full, Tween, Move, Clock };

// Each iteration's figure is the CPU time of drawing the frame after one change.
void BM_Screen(benchmark::State& state, const std::string& mode, Change change) {
    benchgame::GameScreens s;
    s.enter(mode);
    s.input->pointerMove({300, 400});
    // Lets the look under the pointer come to rest before the object and the clock are fetched and
    // the timing begins.
    for (int i = 0; i < 10; ++i) s.frame();
    auto object = s.middleObject();
    auto clock = s.clockText();
    if ((change == Change::Tween || change == Change::Move) && !object) {
        // The library needs the early return: a benchmark that has been skipped must not go on to
        // do its timed work.
        state.SkipWithError("no scene object shown");
        return;
    }
    if (change == Change::Clock && !clock) {
        state.SkipWithError("no clock shown");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        switch (change) {
            case Change::Full: s.stage->setNeedsRedraw(true); break;
            case Change::Tween: object->setAlpha(0.2 + 0.6 * (step % 10) / 10.0); break;
            case Change::Move: object->setX(object->x() + (step % 2 ? -1 : 1)); break;
            case Change::Clock: {
                // Runs from 2:59 down to 0:00 and starts over. The seconds are padded by hand:
                // step 114 gives t = 65, which is written as 1:05.
                int t = 179 - step % 180;
                clock->setText(std::to_string(t / 60) + ":" + (t % 60 < 10 ? "0" : "") + std::to_string(t % 60));
                break;
            }
        }
        ++step;
        // The change has been made before the clock is read, so only the drawing counts. The
        // game's own clock does not advance in this loop, so its timers add no changes of their
        // own. The library expects seconds, hence the division.
        double t0 = benchgame::threadCpuUs();
        s.render();
        state.SetIterationTime((benchgame::threadCpuUs() - t0) / 1e6);
    }
}
// The pasted tag becomes part of the run's name, such as BM_Screen/story_full, and the table finds
// the run by exactly that text. The last line has no semicolon because each use supplies it.
#define SCREEN_BENCH(tag, mode)                                                                        \
    BENCHMARK_CAPTURE(BM_Screen, tag##_full, std::string(mode), Change::Full)->UseManualTime()->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_Screen, tag##_tween, std::string(mode), Change::Tween)->UseManualTime()->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_Screen, tag##_move, std::string(mode), Change::Move)->UseManualTime()->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_Screen, tag##_clock, std::string(mode), Change::Clock)->UseManualTime()->Unit(benchmark::kMicrosecond)
SCREEN_BENCH(story, "interface_story");
SCREEN_BENCH(pictures, "interface_picture");
SCREEN_BENCH(shapes, "interface_shape");

// A frame where nothing changes: the loop's CPU for timers, the broadcast and the drawing. Apart,
// so that an instruction count can be taken of it alone (callgrind --toggle-collect=restFrame*).
int restFrames = 0;  // every call, the library's trial rounds included
// Kept out of line so that the function exists under its own name for the tool to match.
__attribute__((noinline)) double restFrame(benchgame::GameScreens& s) {
    ++restFrames;
    return s.frame();
}

void BM_AtRest(benchmark::State& state, const std::string& mode) {
    benchgame::GameScreens s;
    if (!mode.empty()) s.enter(mode);
    s.input->pointerMove({300, 400});
    // Sixty frames let what entering the screen set in motion die down, so the timed frames are
    // those of a screen at rest. An empty mode stays on the title.
    for (int i = 0; i < 60; ++i) s.frame();
    for (auto _ : state) state.SetIterationTime(restFrame(s) / 1e6);
    state.counters["frames_so_far"] = restFrames;
}
BENCHMARK_CAPTURE(BM_AtRest, title, std::string())->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AtRest, level, std::string("interface_picture"))->UseManualTime()->Unit(benchmark::kMicrosecond);

struct FrameStats {
    double longestMs = 0, p99Ms = 0, meanUs = 0;
    // Takes a copy because it sorts; the caller's list keeps its order in time. An empty list
    // leaves all three figures at 0.
    explicit FrameStats(std::vector<double> us) {
        if (us.empty()) return;
        std::sort(us.begin(), us.end());
        longestMs = us.back() / 1e3;
        // The index is 99 percent of the count, rounded down. Of 200 frames it picks index 198,
        // the second longest; with 100 frames or fewer it picks the longest itself.
        p99Ms = us[std::min(us.size() - 1, us.size() * 99 / 100)] / 1e3;
        double sum = 0;
        for (double v : us) sum += v;
        meanUs = sum / static_cast<double>(us.size());
    }
    void report(benchmark::State& state) const {
        state.counters["longest_ms"] = longestMs;
        state.counters["p99_ms"] = p99Ms;
        state.counters["mean_us"] = meanUs;
    }
};

// From the title into a level whose pack is not loaded yet, frame by frame.
void BM_LevelOpening(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        benchgame::GameScreens s;
        // These title frames are not recorded; only the frames that enter() passes to the list
        // count towards the figure.
        for (int i = 0; i < 30; ++i) s.frame();
        s.enter("interface_picture", 3, &frames);
    }
    FrameStats(frames).report(state);
}
BENCHMARK(BM_LevelOpening)->Iterations(1)->Unit(benchmark::kMillisecond);

// The title, a level of each mode played to its end with its bonus round, the next level, and the
// transitions between them, frame by frame.
void BM_Playthrough(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        benchgame::GameScreens s;
        for (int i = 0; i < 60; ++i) frames.push_back(s.frame());
        s.enter("interface_story", 0, &frames);
        s.playToContinue(frames);
        s.clickAt({300, 400});
        // The tap on the finished level makes the game move on by itself, unlike the later calls
        // to enter(). The wait ends when level 1 is current, has not ended and is no longer
        // loading, or after 4000 frames.
        for (int i = 0; i < 4000 && !(benchgame::GameScreens::GameState::getNumber("currentLevel") == 1 &&
                                      !s.ho->levelEnded() &&
                                      benchgame::GameScreens::GameState::getText("loadingNextLevel") == "false");
             ++i) {
            rt::URLLoader::waitForNetwork(5);
            frames.push_back(s.frame());
            benchgame::GameScreens::waitForWorkers();
        }
        for (int i = 0; i < 60; ++i) frames.push_back(s.frame());
        s.enter("interface_picture", 1, &frames);
        s.playToContinue(frames);
        // Each mode starts at a different level, 0, 1 and 2, so the run does not go through the
        // same level three times.
        s.enter("interface_shape", 2, &frames);
        s.playToContinue(frames);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    FrameStats(frames).report(state);
}
BENCHMARK(BM_Playthrough)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- transitions ----

std::shared_ptr<rt::BitmapData> screenPicture(uint32_t base) {
    // Stripes 32 pixels high, one every 64, make 16 over the height. Their colour flips one bit in
    // each channel: 0x3060A0 gives 0x7020E0. The alpha byte is full in both, so the picture is
    // opaque throughout.
    auto pic = std::make_shared<rt::BitmapData>(kWidth, kHeight, true, 0xFF000000 | base);
    for (int y = 0; y < kHeight; y += 64)
        pic->fillRect({0, static_cast<double>(y), kWidth, 32}, 0xFF000000 | (base ^ 0x404040));
    return pic;
}

struct TransitionScene {
    // Declared first, so it is built before the stage and destroyed after it. The destructor
    // detaches the stage before either of them goes.
    rt::Runtime runtime{rt::Runtime::Options{.manualClock = true, .stageWidth = kWidth, .stageHeight = kHeight}};
    rt::StagePtr stage = rt::Stage::create(kWidth, kHeight);
    rt::BitmapData frame{kWidth, kHeight, false, 0};
    rt::Renderer renderer;
    TransitionScene() { runtime.setStage(stage); }
    ~TransitionScene() { runtime.setStage(nullptr); }
};

// A plain frame: one screen-sized picture drawn whole.
void BM_PlainFrame(benchmark::State& state) {
    TransitionScene s;
    s.stage->addChild(std::make_shared<rt::Bitmap>(screenPicture(0x3060A0)));
    for (auto _ : state) {
        s.stage->setNeedsRedraw(true);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMicrosecond);

void BM_Transition(benchmark::State& state, const std::string& name) {
    TransitionScene s;
    auto layer = wrenfold::transitions::TransitionManager::create(0, 0, kWidth, kHeight);
    s.stage->addChild(layer);
    auto before = screenPicture(0x3060A0), after = screenPicture(0xA06030);
    layer->currentTransition = name;
    for (auto _ : state) {
        // A finished transition is started again at once, so each iteration draws a step of one.
        // The cost of starting it, the 33.3 ms advance of the manual clock and the drawing are all
        // part of the time.
        if (!layer->isRunning()) layer->doTransition(before, after);
        s.runtime.advance(1000.0 / 30);
        benchmark::DoNotOptimize(s.renderer.render(*s.stage, s.frame));
    }
}
// The same word serves as the run's name and, turned into a string, as the transition asked for,
// so the rows of the table can name both alike.
#define TRANSITION_BENCH(name) \
    BENCHMARK_CAPTURE(BM_Transition, name, std::string(#name))->Unit(benchmark::kMicrosecond)
TRANSITION_BENCH(crossFade);
TRANSITION_BENCH(fadeToBlack);
TRANSITION_BENCH(slideLeftSplit);
TRANSITION_BENCH(flipPlane);
TRANSITION_BENCH(pageTurn);
TRANSITION_BENCH(pageTurnV);
TRANSITION_BENCH(ripple);

// ---- the table ----

struct Measured {
    // Always microseconds, whatever unit the benchmark prints in. For runs with manual time,
    // realUs is the time they set themselves.
    double realUs = 0, cpuUs = 0;
    std::map<std::string, double> counters;
};

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, Measured> runs;
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& reports) override {
        // The usual console lines still appear; this class only notes the numbers on the side.
        ConsoleReporter::ReportRuns(reports);
        for (const auto& r : reports) {
            // Leaves out aggregates such as means over repetitions, which would otherwise
            // overwrite the measured run under the same name.
            if (r.run_type != Run::RT_Iteration) continue;
            // The adjusted times are in the run's own unit. For milliseconds the multiplier is
            // 1000, so the factor is 1e6 / 1000 = 1000 microseconds for each.
            double toUs = 1e6 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            // function_name leaves out suffixes such as the iteration count or the kind of time,
            // so the key is the bare name used in the table. A repeated run replaces the one
            // before.
            auto& m = runs[r.run_name.function_name];
            m.realUs = r.GetAdjustedRealTime() * toUs;
            m.cpuUs = r.GetAdjustedCPUTime() * toUs;
            for (const auto& [k, c] : r.counters) m.counters[k] = c.value;
        }
    }
};

struct Row {
    const char* figure;
    const char* figureRun;
    const char* referenceRun;
    double goal;  // the highest ratio allowed; 0: printed only
    const char* unit;
};

void printTable(const std::map<std::string, Measured>& runs) {
    const Row rows[] = {
        {"flat scene, full redraw vs raw Cairo", "BM_PlayFrameFull", "BM_PlayFrameRawCairo", 1.0, "us"},
        {"flat scene, full redraw vs memcpy (floor)", "BM_PlayFrameFull", "BM_PlayFrameMemcpy", 0, "us"},
        {"flat scene, alpha tween vs full redraw", "BM_PlayFrameAlphaTween", "BM_PlayFrameFull", 0.03, "us"},
        {"flat scene, 1-pixel move vs full redraw", "BM_PlayFrameMoveOnePixel", "BM_PlayFrameFull", 0.03, "us"},
        {"flat scene, clock text vs full redraw", "BM_PlayFrameClockText", "BM_PlayFrameFull", 0.05, "us"},
        {"turned pictures changing vs raw Cairo", "BM_TurnedChangingRenderer", "BM_TurnedChangingRawCairo", 1.0, "us"},
        {"Story: full redraw (CPU)", "BM_Screen/story_full", "", 0, "us"},
        {"Story: one object's tween vs full", "BM_Screen/story_tween", "BM_Screen/story_full", 0.03, "us"},
        {"Story: 1-pixel move vs full", "BM_Screen/story_move", "BM_Screen/story_full", 0.03, "us"},
        {"Story: clock changing vs full", "BM_Screen/story_clock", "BM_Screen/story_full", 0.05, "us"},
        {"Pictures: full redraw (CPU)", "BM_Screen/pictures_full", "", 0, "us"},
        {"Pictures: one object's tween vs full", "BM_Screen/pictures_tween", "BM_Screen/pictures_full", 0.03, "us"},
        {"Pictures: 1-pixel move vs full", "BM_Screen/pictures_move", "BM_Screen/pictures_full", 0.03, "us"},
        {"Pictures: clock changing vs full", "BM_Screen/pictures_clock", "BM_Screen/pictures_full", 0.05, "us"},
        {"Shapes: full redraw (CPU)", "BM_Screen/shapes_full", "", 0, "us"},
        {"Shapes: one object's tween vs full", "BM_Screen/shapes_tween", "BM_Screen/shapes_full", 0.03, "us"},
        {"Shapes: 1-pixel move vs full", "BM_Screen/shapes_move", "BM_Screen/shapes_full", 0.03, "us"},
        {"Shapes: clock changing vs full", "BM_Screen/shapes_clock", "BM_Screen/shapes_full", 0.05, "us"},
        {"title at rest, loop CPU a frame vs 10 us", "BM_AtRest/title", "=10", 1.0, "us"},
        {"level at rest, loop CPU a frame vs 10 us", "BM_AtRest/level", "=10", 1.0, "us"},
        {"level opening, longest frame vs 16.7 ms", "BM_LevelOpening:longest_ms", "=16.7", 1.0, "ms"},
        {"playthrough, longest frame vs 16.7 ms", "BM_Playthrough:longest_ms", "=16.7", 1.0, "ms"},
        {"playthrough, 99th percentile frame", "BM_Playthrough:p99_ms", "=16.7", 0, "ms"},
        {"22 packs via the library vs in turn, all cores", "BM_AllPacksThroughLibrary", "BM_AllPacksDecodeInOrder", 0.5,
         "ms"},
        {"22 packs via the library vs in turn, one core", "BM_AllPacksThroughLibraryOneCore",
         "BM_AllPacksDecodeInOrderOneCore", 1.05, "ms"},
        {"resident after 20 scene packs vs decoded bytes", "BM_ResidentAfterScenePacks:resident_MB",
         "BM_ResidentAfterScenePacks:decoded_MB", 1.05, "MB"},
        {"start-up CPU to the title vs its decoding", "BM_StartUpToTitle", "BM_StartUpDecodeOnly", 3.0, "ms"},
        {"transition crossFade vs a plain frame", "BM_Transition/crossFade", "BM_PlainFrame", 3.0, "us"},
        {"transition fadeToBlack vs a plain frame", "BM_Transition/fadeToBlack", "BM_PlainFrame", 3.0, "us"},
        {"transition slideLeftSplit vs a plain frame", "BM_Transition/slideLeftSplit", "BM_PlainFrame", 3.0, "us"},
        {"transition flipPlane vs a plain frame", "BM_Transition/flipPlane", "BM_PlainFrame", 3.0, "us"},
        {"transition pageTurn vs a plain frame", "BM_Transition/pageTurn", "BM_PlainFrame", 3.0, "us"},
        {"transition pageTurnV vs a plain frame", "BM_Transition/pageTurnV", "BM_PlainFrame", 3.0, "us"},
        {"transition ripple vs a plain frame", "BM_Transition/ripple", "BM_PlainFrame", 3.0, "us"},
    };
    // "name" is a run's real time, CPU time for the decoding reference of the start-up (the figure
    // is the child's CPU time); "name:counter" is a counter.
    auto value = [&](const std::string& spec, const std::string& unit, double& out) {
        // "=N": a fixed reference (the goal itself where the figure stands alone); "": none.
        if (spec.empty()) return out = 0, true;
        // The number is taken in the row's own unit without conversion: "=16.7" in a row of ms
        // means 16.7 ms. The comma returns true after setting out.
        if (spec[0] == '=') return out = std::stod(spec.substr(1)), true;
        auto colon = spec.find(':');
        // Without a colon the position is npos and substr gives the whole text, so both forms of
        // name pass through here. A run left out by a filter is not found, and its row says so.
        auto it = runs.find(spec.substr(0, colon));
        if (it == runs.end()) return false;
        if (colon != std::string::npos) {
            auto c = it->second.counters.find(spec.substr(colon + 1));
            if (c == it->second.counters.end()) return false;
            out = c->second;
        } else {
            out = spec == "BM_StartUpDecodeOnly" ? it->second.cpuUs : it->second.realUs;
            // Only times are converted, since they are stored in microseconds. Counters are
            // already in the unit their name carries and are used as they are.
            if (unit == "ms") out /= 1e3;
        }
        return true;
    };
    std::printf("\n%-52s %14s %14s %8s %8s %s\n", "figure", "measured", "reference", "ratio", "goal", "");
    for (const auto& row : rows) {
        double f = 0, r = 0;
        if (!value(row.figureRun, row.unit, f) || !value(row.referenceRun, row.unit, r)) {
            std::printf("%-52s %14s\n", row.figure, "(not run)");
            continue;
        }
        // An empty reference yields 0, so such a row shows its figure alone and the division below
        // is not reached with 0.
        if (r == 0) {
            std::printf("%-52s %11.1f %-2s\n", row.figure, f, row.unit);
            continue;
        }
        double ratio = f / r;
        // The word shown for rows without a goal, which also get no verdict. Otherwise the limit
        // is written over it: a figure of 24 us against 1000 us is a ratio of 0.024, and under "<=
        // 0.03" that counts as met.
        char goal[16] = "floor";
        if (row.goal > 0) std::snprintf(goal, sizeof goal, "<= %.2f", row.goal);
        const char* verdict =
            row.goal <= 0 ? "" : (ratio <= row.goal ? "met" : "NOT MET (causes: README, Performance)");
        std::printf("%-52s %11.1f %-2s %11.1f %-2s %8.3f %8s %s\n", row.figure, f, row.unit, r, row.unit, ratio, goal,
                    verdict);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags out of argv, so whatever is left is unknown to it and ends the
    // program with code 1 before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // Comes last because the rows need the results of all runs. The exit code does not depend on
    // the verdicts, so a missed goal shows only in the table.
    printTable(collector.runs);
    return 0;
}
