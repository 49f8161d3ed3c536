#include "rt/core/Workers.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace rt::workers {
namespace {

struct Pool {
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;          // running, or ended and not joined yet
    std::vector<std::thread::id> ended;        // threads that have left their loop
    size_t running = 0;
    bool closing = false;

    ~Pool() {
        std::deque<std::function<void()>> dropped;
        std::vector<std::thread> all;
        {
            std::lock_guard<std::mutex> hold(lock);
            closing = true;
            dropped.swap(jobs);
            all.swap(threads);
        }
        dropped.clear();  // what the jobs own goes outside the lock
        for (auto& t : all)
            if (t.joinable()) t.join();
    }

    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (jobs.empty() || closing) {
                    --running;
                    ended.push_back(std::this_thread::get_id());
                    return;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            try {
                job();
            } catch (...) {
                // A job reports its own failures; one that escapes must not end the process.
            }
        }
    }

    // Threads that have ended, taken out of the list to be joined outside the lock.
    std::vector<std::thread> takeEnded() {
        std::vector<std::thread> out;
        for (auto id : ended) {
            auto it = std::find_if(threads.begin(), threads.end(), [&](const std::thread& t) { return t.get_id() == id; });
            if (it == threads.end()) continue;
            out.push_back(std::move(*it));
            threads.erase(it);
        }
        ended.clear();
        return out;
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

size_t threadLimit() {
#if defined(__linux__)
    // The cores this process may run on, not all the machine has: more threads only take turns.
    // (Asked for every job: the system call is cheap, unlike counting the machine's cores from /sys.)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::min<size_t>(std::max(1, CPU_COUNT(&allowed)), kMaxThreads);
#endif
    return std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxThreads);
}

size_t queued() {
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return p.jobs.size();
}

void run(std::function<void()> job) {
    Pool& p = pool();
    size_t limit = threadLimit();
    std::vector<std::thread> ended;
    bool inline_ = false;
    {
        std::lock_guard<std::mutex> hold(p.lock);
        if (p.closing) return;
        ended = p.takeEnded();
        p.jobs.push_back(std::move(job));
        if (p.running < limit) {
            try {
                p.threads.emplace_back([&p] { p.loop(); });
                ++p.running;
            } catch (const std::system_error&) {
                // No thread to be had: with none running either, the job runs here.
                if (p.running == 0) {
                    job = std::move(p.jobs.back());
                    p.jobs.pop_back();
                    inline_ = true;
                }
            }
        }
    }
    for (auto& t : ended) t.join();
    if (inline_) {
        try {
            job();
        } catch (...) {
        }
    }
}

}  // namespace rt::workers
