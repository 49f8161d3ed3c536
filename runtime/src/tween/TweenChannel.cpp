// Reading, interpolating and writing what a tween moves.
#include "tween/TweenChannel.h"

#include <cmath>

#include "rt/Error.h"
#include "rt/Log.h"
#include "rt/Object.h"

namespace rt {

std::vector<std::unique_ptr<TweenChannel>> TweenChannel::fromVars(const TweenVars& vars) {
    std::vector<std::unique_ptr<TweenChannel>> out;
    for (const auto& [name, value] : vars.props) {
        // A later entry for the same name wins, as in an object literal.
        std::erase_if(out, [&](const auto& c) { return c->key() == name; });
        out.push_back(std::make_unique<TweenChannel>(Kind::Number, name, std::vector<double>{value}));
    }
    return out;
}

TweenChannel::TweenChannel(Kind kind, std::string key, std::vector<double> values)
    : end(std::move(values)), kind_(kind), key_(std::move(key)) {}

std::optional<std::vector<double>> TweenChannel::read(const Object& target) const {
    switch (kind_) {
        case Kind::Number: {
            double v = target.get(key_).toNumber();
            if (std::isnan(v)) {
                logWarning("tween",
                           "cannot tween \"" + key_ + "\" of " + target.className() + ": not a number");
                return std::nullopt;
            }
            return std::vector<double>{v};
        }
        default:
            logWarning("tween", "colour effects need a display object");
            return std::nullopt;
    }
}

bool TweenChannel::render(Object& target, double eased) {
    std::vector<double> v(end.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = eased == 1 ? end[i] : start[i] + (end[i] - start[i]) * eased;
    return write(target, v);
}

bool TweenChannel::write(Object& target, const std::vector<double>& v) const {
    try {
        switch (kind_) {
            case Kind::Number:
                target.set(key_, Value(v[0]));
                return true;
            default:
                return false;
        }
    } catch (const Error& e) {
        logWarning("tween", "cannot set \"" + key_ + "\" of " + target.className() + ": " + e.message());
        return false;
    }
}

}  // namespace rt
