// Reading, interpolating and writing what a tween moves.
#include "tween/TweenChannel.h"

#include <algorithm>
#include <cmath>

#include "rt/display/ColorMatrixFilter.h"
#include "rt/display/DisplayObject.h"
#include "rt/core/Error.h"
#include "rt/display/GlowFilter.h"
#include "rt/core/Log.h"
#include "rt/core/Object.h"

namespace rt {
namespace {

// Splits a colour so that its parts interpolate separately: 0xff8000 becomes 255, 128, 0.
std::vector<double> rgb(uint32_t color) {
    return {static_cast<double>((color >> 16) & 0xff), static_cast<double>((color >> 8) & 0xff),
            static_cast<double>(color & 0xff)};
}

uint32_t packRgb(double r, double g, double b) {
    // An ease that overshoots can push a part outside 0 to 255; without the clamp, 300 would spill
    // into the neighbouring byte.
    auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The first filter of type F in the list, or null.
template <class F>
std::shared_ptr<F> findFilter(const DisplayObject& d) {
    for (const auto& f : d.filters())
        if (auto found = std::dynamic_pointer_cast<F>(f)) return found;
    return nullptr;
}

// A fresh list with the first filter of type F replaced by `filter`, or `filter` added at the end:
// filters are values, so the object sees a new list and redraws.
template <class F>
void putFilter(DisplayObject& d, std::shared_ptr<F> filter) {
    // auto makes this a copy, so the object's own list stays as it is until setFilters() is
    // called.
    auto list = d.filters();
    auto it = std::find_if(list.begin(), list.end(),
                           [](const auto& f) { return std::dynamic_pointer_cast<F>(f) != nullptr; });
    if (it != list.end())
        *it = std::move(filter);
    else
        list.push_back(std::move(filter));
    d.setFilters(std::move(list));
}

}  // namespace

// Fills only the end values; starts come later from Tween::begin(), from() or fromTo(). The order
// of the numbers chosen here for each kind is the one read() and write() rely on, so the three
// must change together.
std::vector<std::unique_ptr<TweenChannel>> TweenChannel::fromVars(const TweenVars& vars) {
    std::vector<std::unique_ptr<TweenChannel>> out;
    for (const auto& prop : vars.props) {
        const auto& name = prop.first;
        const auto& value = prop.second;
        // A later entry for the same name wins, as in an object literal.
        std::erase_if(out, [&](const auto& c) { return c->key() == name; });
        out.push_back(std::make_unique<TweenChannel>(Kind::Number, name, std::vector<double>{value}));
    }
    if (vars.tint) {
        // Three multipliers, then three offsets. Red at an amount of 0.25 gives 0.75 for each
        // multiplier and offsets of 63.75, 0, 0; an amount of 1 leaves nothing of the original
        // colour.
        double a = std::clamp(vars.tint->amount, 0.0, 1.0);
        auto c = rgb(vars.tint->color);
        out.push_back(std::make_unique<TweenChannel>(
            Kind::Tint, "tint", std::vector<double>{1 - a, 1 - a, 1 - a, c[0] * a, c[1] * a, c[2] * a}));
    }
    if (vars.saturation) {
        // The tween moves between whole matrices, entry by entry, rather than between saturation
        // amounts.
        auto m = ColorMatrixFilter::saturation(*vars.saturation);
        out.push_back(std::make_unique<TweenChannel>(Kind::Saturation, "saturation",
                                                     std::vector<double>(m.begin(), m.end())));
    }
    if (vars.glow) {
        const auto& g = *vars.glow;
        auto c = rgb(g.color);
        auto channel = std::make_unique<TweenChannel>(
            Kind::Glow, "glow", std::vector<double>{c[0], c[1], c[2], g.alpha, g.blurX, g.blurY, g.strength});
        // Kept for quality, inner and knockout, which do not interpolate and which write() passes
        // on unchanged.
        channel->glow = g;
        out.push_back(std::move(channel));
    }
    return out;
}

TweenChannel::TweenChannel(Kind kind, std::string key, std::vector<double> values)
    : end(std::move(values)), kind_(kind), key_(std::move(key)) {}

// Returns the target's present values in the same order as end, without touching start. An empty
// result has been logged already for a value that is not a number or a target of the wrong type,
// and tells the tween to drop the channel.
std::optional<std::vector<double>> TweenChannel::read(const Object& target) const {
    switch (kind_) {
        case Kind::Number: {
            // Numbers are read by name from any Object, which is why this case comes before the
            // cast that the other kinds need.
            double v = target.get(key_).toNumber();
            if (std::isnan(v)) {
                logWarning("tween",
                           "cannot tween \"" + key_ + "\" of " + target.className() + ": not a number");
                return std::nullopt;
            }
            return std::vector<double>{v};
        }
        default:
            break;
    }
    auto* d = dynamic_cast<const DisplayObject*>(&target);
    if (!d) {
        logWarning("tween",
                   "cannot tween \"" + key_ + "\" of " + target.className() + ": not a display object");
        return std::nullopt;
    }
    switch (kind_) {
        case Kind::Tint: {
            const auto& ct = d->colorTransform();
            return std::vector<double>{ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier,
                                       ct.redOffset,     ct.greenOffset,     ct.blueOffset};
        }
        case Kind::Saturation: {
            auto f = findFilter<ColorMatrixFilter>(*d);
            // Without such a filter the start is the identity matrix, which leaves colours as they
            // are, so the effect grows from the present look.
            auto m = f ? f->matrix : ColorMatrixFilter::identity();
            return std::vector<double>(m.begin(), m.end());
        }
        case Kind::Glow: {
            // Without a glow, start from an invisible one of the colour asked for.
            if (auto f = findFilter<GlowFilter>(*d)) {
                auto c = rgb(f->color);
                return std::vector<double>{c[0], c[1], c[2], f->alpha, f->blurX, f->blurY, f->strength};
            }
            // Taking the colour from end keeps the hue steady while alpha, blur and strength rise
            // from 0. Under Tween::from() these values become the end instead, so the glow fades
            // out.
            return std::vector<double>{end[0], end[1], end[2], 0, 0, 0, 0};
        }
        default:
            return std::nullopt;
    }
}

// Needs a start as long as end, so callers check hasStart first. An eased value above 1 passes the
// end: from 100 to 200, 1.1 writes 210.
bool TweenChannel::render(Object& target, double eased) {
    std::vector<double> v(end.size());
    // At exactly 1 the end is used as given, so rounding in the sum cannot leave the target
    // slightly off its final value.
    for (size_t i = 0; i < v.size(); ++i) v[i] = eased == 1 ? end[i] : start[i] + (end[i] - start[i]) * eased;
    return write(target, v);
}

// False means the channel cannot be written, and the callers then drop it. An Error thrown by the
// target is logged here and goes no further, so the tween's other channels still run.
bool TweenChannel::write(Object& target, const std::vector<double>& v) const {
    try {
        switch (kind_) {
            case Kind::Number:
                target.set(key_, Value(v[0]));
                return true;
            default:
                break;
        }
        auto* d = dynamic_cast<DisplayObject*>(&target);
        if (!d) return false;
        switch (kind_) {
            case Kind::Tint: {
                // The tint leaves opacity alone: alpha is a property of its own.
                ColorTransform ct = d->colorTransform();
                // Only the colour parts of the copied transform change; whatever else it holds
                // goes back as it was.
                ct.redMultiplier = v[0];
                ct.greenMultiplier = v[1];
                ct.blueMultiplier = v[2];
                ct.redOffset = v[3];
                ct.greenOffset = v[4];
                ct.blueOffset = v[5];
                d->setColorTransform(ct);
                return true;
            }
            case Kind::Saturation: {
                ColorMatrixFilter::Matrix20 m{};
                // Fits because both start and end for this kind were built from whole matrices.
                std::copy(v.begin(), v.end(), m.begin());
                // A new filter is made on each write, and it replaces the first colour matrix
                // filter on the object, whatever that one was for.
                putFilter(*d, std::make_shared<ColorMatrixFilter>(m));
                return true;
            }
            case Kind::Glow:
                // Colour parts are rounded to whole bytes only here, so the interpolation itself
                // keeps its fractions.
                putFilter(*d, std::make_shared<GlowFilter>(packRgb(v[0], v[1], v[2]), v[3], v[4], v[5], v[6],
                                                           glow.quality, glow.inner, glow.knockout));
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
