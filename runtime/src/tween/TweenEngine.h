// The running runtime's tweens, stepped once per frame in the order they were made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

class Runtime;
class Tween;
class Object;

/// One per runtime, made on first use and owned by the frame hook that steps it, so tweens end
/// with their runtime.
class TweenEngine : public std::enable_shared_from_this<TweenEngine> {
public:
    explicit TweenEngine(Runtime& runtime) : runtime_(runtime) {}
    static std::shared_ptr<TweenEngine> current();
    static std::shared_ptr<TweenEngine> existing();

    Runtime& runtime() const { return runtime_; }
    void add(std::shared_ptr<Tween> tween);
    void tick();
    /// `newer` has started: older tweens of its target give up the channels it names.
    void overwrite(const Tween& newer, const std::vector<std::string>& keys);
    void killTweensOf(const Object* target);
    bool isTweening(const Object* target) const;
    int count() const;

private:
    Runtime& runtime_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    uint64_t nextOrder_ = 1;
};

}  // namespace rt
