// Mapped buffers let go of lately, kept a few frames for the next one asked for: a fresh mapping
// faults in each of its pages, a kept one has them in already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace rt::detail {

class MappedPool {
public:
    explicit MappedPool(size_t capacity) : capacity_(capacity) {}
    MappedPool(const MappedPool&) = delete;
    MappedPool& operator=(const MappedPool&) = delete;

    /// A kept buffer of exactly `bytes` (its old contents in it), or null.
    void* takeExact(size_t bytes);
    /// The kept buffer nearest `bytes`, its size in `got`: the smallest at least that large, else the
    /// largest; null when none is kept.
    void* takeNearest(size_t bytes, size_t& got);
    /// Keeps a mapping when it fits under the pool's capacity; false when it does not, and the caller
    /// unmaps it.
    bool keep(void* p, size_t bytes);
    /// A frame passed: what was kept more than two frames ago is unmapped.
    void age();
    /// Frames passed so far (0: none yet).
    uint64_t frames() const;
    /// Unmaps everything kept.
    void release();

private:
    struct Kept {
        void* p;
        size_t bytes;
        uint64_t since;
    };
    void* take(size_t i);
    mutable std::mutex lock_;
    std::vector<Kept> kept_;
    size_t bytes_ = 0;
    const size_t capacity_;
    uint64_t frames_ = 0;
};

}  // namespace rt::detail
