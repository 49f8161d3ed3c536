// One thing a tween moves: a named number, or a colour effect of a display object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/tween/Tween.h"

namespace rt {

class Object;

/// Every channel is a vector of numbers between a start and an end; what the numbers mean, and how
/// they are read from and written to the target, depends on the kind. The key names what a newer
/// tween takes over: the property name, or "tint", "saturation", "glow".
class TweenChannel {
public:
    enum class Kind { Number, Tint, Saturation, Glow };

    /// The channels `vars` ask for, with their end values.
    static std::vector<std::unique_ptr<TweenChannel>> fromVars(const TweenVars& vars);

    TweenChannel(Kind kind, std::string key, std::vector<double> values);
    Kind kind() const { return kind_; }
    const std::string& key() const { return key_; }

    /// The target's present values; nothing (and a log line) when it cannot carry this channel.
    std::optional<std::vector<double>> read(const Object& target) const;
    /// Writes start + (end - start) * eased; false when the target refused (the channel is then dropped).
    bool render(Object& target, double eased);

    std::vector<double> start, end;
    bool hasStart = false;
    GlowVars glow;  // the glow's colour and flags for Glow channels

private:
    bool write(Object& target, const std::vector<double>& v) const;

    Kind kind_;
    std::string key_;
};

}  // namespace rt
