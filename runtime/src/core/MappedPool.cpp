/*
 * Parks memory mappings for reuse under one mutex and a byte budget. keep() stores a mapping
 * stamped with the current frame, the takers remove one and hand it to the caller, and age() and
 * release() unmap what nobody took. bytes_ has to match the sum of the kept sizes whenever the
 * list changes. take() does not lock: its callers must already hold lock_.
 */
#include "core/MappedPool.h"

#include <sys/mman.h>

#include <algorithm>

namespace rt::detail {

void* MappedPool::take(size_t i) {
    void* p = kept_[i].p;
    bytes_ -= kept_[i].bytes;
    kept_.erase(kept_.begin() + static_cast<ptrdiff_t>(i));
    return p;
}

void* MappedPool::takeExact(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < kept_.size(); ++i)
        if (kept_[i].bytes == bytes) return take(i);
    return nullptr;
}

void* MappedPool::takeNearest(size_t bytes, size_t& got) {
    std::lock_guard<std::mutex> hold(lock_);
    if (kept_.empty()) return nullptr;
    size_t best = 0;
    for (size_t i = 1; i < kept_.size(); ++i) {
        size_t have = kept_[i].bytes, was = kept_[best].bytes;
        bool fits = have >= bytes, bestFits = was >= bytes;
        // Asked for 100 with 80, 200, 120 kept, best moves from 80 to 200, which fits, then to the
        // tighter 120.
        if (fits ? (!bestFits || have < was) : (!bestFits && have > was)) best = i;
    }
    got = kept_[best].bytes;
    return take(best);
}

bool MappedPool::keep(void* p, size_t bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    if (bytes > capacity_ || bytes_ + bytes > capacity_) return false;
    kept_.push_back({p, bytes, frames_});
    bytes_ += bytes;
    return true;
}

void MappedPool::age() {
    std::lock_guard<std::mutex> hold(lock_);
    ++frames_;
    std::erase_if(kept_, [&](const Kept& k) {
        // A mapping kept at frame 5 survives frame 7 and goes at frame 8.
        if (frames_ - k.since <= 2) return false;
        ::munmap(k.p, k.bytes);
        bytes_ -= k.bytes;
        return true;
    });
}

uint64_t MappedPool::frames() const {
    std::lock_guard<std::mutex> hold(lock_);
    return frames_;
}

void MappedPool::release() {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Kept& k : kept_) ::munmap(k.p, k.bytes);
    kept_.clear();
    bytes_ = 0;
}

}  // namespace rt::detail
