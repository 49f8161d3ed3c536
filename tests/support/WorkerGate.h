// Holds every worker thread until released (or until it goes), so that the jobs queued meanwhile
// wait: a test sees the loop's side of work that is not done yet.
//
//   rt::test::WorkerGate gate;   // returns once every worker is held
//   ...                          // what is queued now waits
//   gate.release();
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "rt/core/Workers.h"

namespace rt::test {

class WorkerGate {
public:
    WorkerGate() {
        size_t threads = workers::threadLimit();
        for (size_t i = 0; i < threads; ++i)
            workers::run([state = state_] {
                std::unique_lock<std::mutex> hold(state->lock);
                ++state->held;
                state->changed.notify_all();
                state->changed.wait(hold, [&] { return state->open; });
            });
        std::unique_lock<std::mutex> hold(state_->lock);
        state_->changed.wait(hold, [&] { return state_->held == threads; });
    }
    ~WorkerGate() { release(); }
    void release() {
        std::lock_guard<std::mutex> hold(state_->lock);
        state_->open = true;
        state_->changed.notify_all();
    }

private:
    // Shared with the held jobs, which may leave after the gate has gone.
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        size_t held = 0;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace rt::test
