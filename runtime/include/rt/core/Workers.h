// Worker threads for work the loop hands off (decoding pictures). Jobs start in the order they were
// queued, on as many threads as the cores this process may run on (at most kMaxThreads). Threads
// start when jobs come and end when none are left, so each batch runs on the cores allowed when it
// was queued; at exit the jobs not yet started are dropped and the running ones are waited for.
//
//   rt::workers::run([shared] { shared->result = decode(shared->bytes); shared->done = true; });
//
// A job owns what it touches (shared pointers, never references to the loop's objects), and tells the
// loop it is done itself (an atomic the loop reads); it never touches the runtime.
#pragma once

#include <cstddef>
#include <functional>

namespace rt::workers {

inline constexpr size_t kMaxThreads = 8;

/// Queues `job`. When no thread can be started it runs in this call.
void run(std::function<void()> job);
/// How many threads jobs queued now would run on.
size_t threadLimit();
/// Jobs queued and not yet started.
size_t queued();

}  // namespace rt::workers
