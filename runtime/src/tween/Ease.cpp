// The easing curves, in their classic closed forms.
#include "rt/tween/Ease.h"

namespace rt::ease {
namespace {
// Sets how far the back curves overshoot: backIn stays below 0 until t reaches kBack / (kBack +
// 1), about 0.63.
constexpr double kBack = 1.70158;
}

double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return t * (2 - t); }
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
double cubicIn(double t) { return t * t * t; }
double cubicOut(double t) {
    double u = 1 - t;
    return 1 - u * u * u;
}
double cubicInOut(double t) {
    double u = 1 - t;
    return t < 0.5 ? 4 * t * t * t : 1 - 4 * u * u * u;
}
// Four parabolas of equal curvature that meet at 1, since d * d equals k. At t = 2 / d the second
// piece gives 0.25 + 0.75 = 1, and the last gives 0.015625 + 0.984375 = 1 at t = 1.
double bounceOut(double t) {
    constexpr double k = 7.5625, d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}
double bounceIn(double t) { return 1 - bounceOut(1 - t); }
double bounceInOut(double t) { return t < 0.5 ? bounceIn(2 * t) / 2 : bounceOut(2 * t - 1) / 2 + 0.5; }
double backIn(double t) { return t * t * ((kBack + 1) * t - kBack); }
double backOut(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
// Doubling t lets each half reuse a back curve, with the larger s; both halves give 0.5 at the
// middle, so the curve has no jump.
double backInOut(double t) {
    constexpr double s = kBack * 1.525;
    t *= 2;
    if (t < 1) return 0.5 * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5 * (t * t * ((s + 1) * t + s) + 2);
}

}  // namespace rt::ease
