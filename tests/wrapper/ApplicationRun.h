// Starts the real application headless on the manual clock with a script, and reads what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace apptest {

class ApplicationRun : public ::testing::Test {
protected:
    struct Result {
        int status = -1;
        std::string output;
    };

    void SetUp() override {
        dir_ = std::filesystem::path(TEST_BINARY_DIR) /
               ("run-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "store");
    }
    const std::filesystem::path& dir() const { return dir_; }
    std::string shot(const std::string& name) const { return (dir_ / (name + ".png")).string(); }

    /// Runs the application of `appDir` with the script lines and the storage folder of this test.
    Result start(const std::vector<std::string>& script, const std::filesystem::path& appDir = APP_DIR,
                 std::vector<std::string> extra = {}) {
        const auto scriptFile = dir_ / "script.txt";
        {
            std::ofstream out(scriptFile);
            for (const auto& line : script) out << line << "\n";
        }
        const auto outFile = dir_ / "output.txt";
        std::vector<std::string> args = {(appDir / "larkspur-quest").string(), "--fast", "--storage",
                                         (dir_ / "store").string(), "--script", scriptFile.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, appDir.c_str());
        pid_t pid = 0;
        Result result;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        std::ifstream in(outFile);
        std::stringstream text;
        text << in.rdbuf();
        result.output = text.str();
        return result;
    }

    /// A script's last line for a run that a test ends itself: the longest wait a script may ask.
    /// On the manual clock even that passes in some seconds (a ten-minute wait took half a second,
    /// so a loaded machine could see the run end before the test got to it).
    static constexpr const char* kStayUntilEnded = "wait 86400000";

    /// The application running with this test's script, its output on a pipe.
    struct Running {
        pid_t pid = 0;
        FILE* out = nullptr;
        std::string seen;
        /// Reads the output until a line holds `part`; false when the output ended first.
        bool readUntil(const std::string& part) {
            char line[4096];
            while (out && fgets(line, sizeof line, out)) {
                seen += line;
                if (std::string(line).find(part) != std::string::npos) return true;
            }
            return false;
        }
        /// Reads to the end and waits for the process: its exit status, -1 when a signal ended it.
        int finish() {
            readUntil(std::string(1, '\x01'));
            if (out) fclose(out);
            out = nullptr;
            int status = 0;
            waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    };
    Running launch(const std::vector<std::string>& script, const std::filesystem::path& appDir = APP_DIR) {
        const auto scriptFile = dir_ / "script.txt";
        {
            std::ofstream out(scriptFile);
            for (const auto& line : script) out << line << "\n";
        }
        std::vector<std::string> args = {(appDir / "larkspur-quest").string(), "--fast", "--storage",
                                         (dir_ / "store").string(), "--script", scriptFile.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2] = {-1, -1};
        Running running;
        if (pipe(fds) != 0) return running;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addchdir_np(&actions, appDir.c_str());
        if (posix_spawn(&running.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) running.pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        running.out = fdopen(fds[0], "r");
        return running;
    }

    /// True when every part occurs in the output, each after the one before.
    static ::testing::AssertionResult inOrder(const std::string& output, const std::vector<std::string>& parts) {
        size_t at = 0;
        for (const auto& part : parts) {
            auto found = output.find(part, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "missing or out of order: \"" << part << "\"";
            at = found + part.size();
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::filesystem::path dir_;
};

}  // namespace apptest
