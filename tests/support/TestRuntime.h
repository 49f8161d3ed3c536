// The runtime a test builds: always on the manual clock, with its storage and application folders
// inside a fresh folder of the test's own (removed after the runtime has ended), so that no test
// reaches the user's data folder or another test's files.
//
//   rt::test::TestRuntime runtime;                                  // "storage" and "app" inside
//   rt::test::TestRuntime runtime{{.seed = 7, .applicationDir = APP_DIR}};  // the build's folder
//   runtime.advance(100);  runtime.storageDir();  runtime / "fixture.xml";
//
// Options given are kept; an empty folder option becomes that folder inside the test's own, and a
// relative one lies inside the test's folder too ({.storageDir = "files", .applicationDir = "files"}
// makes them one folder).
#pragma once

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "rt/core/Runtime.h"

namespace rt::test {

namespace testruntime {

/// The folder, made first and removed last: a base of TestRuntime so that it outlives the runtime.
struct Folder {
    TempDir dir;
};

inline std::string within(const std::string& option, const std::filesystem::path& folder, const char* fallback) {
    if (option.empty()) return (folder / fallback).string();
    std::filesystem::path given(option);
    return given.is_relative() ? (folder / given).lexically_normal().string() : option;
}

inline Runtime::Options inside(Runtime::Options options, const std::filesystem::path& folder) {
    options.manualClock = true;
    options.storageDir = within(options.storageDir, folder, "storage");
    options.applicationDir = within(options.applicationDir, folder, "app");
    std::filesystem::create_directories(options.storageDir);
    std::filesystem::create_directories(options.applicationDir);
    return options;
}

}  // namespace testruntime

class TestRuntime : private testruntime::Folder, public Runtime {
public:
    explicit TestRuntime(Runtime::Options options = {})
        : Runtime(testruntime::inside(std::move(options), dir.path())) {}

    /// The test's own folder, where the storage ("storage") and application ("app") folders are
    /// unless the options named others (storageDir() and applicationDir() tell where they are).
    const std::filesystem::path& folder() const { return dir.path(); }
    std::string operator/(const std::string& name) const { return dir / name; }
};

}  // namespace rt::test
