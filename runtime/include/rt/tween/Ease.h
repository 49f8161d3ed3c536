// Easing curves for tweens: progress 0..1 in, eased progress out (0 at 0, 1 at 1).
#pragma once

namespace rt {

using EaseFn = double (*)(double);

/// The classic families by name: `rt::ease::cubicOut`. Back overshoots past 1 before settling.
namespace ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
/// What a tween uses when it names none: quad out.
inline constexpr EaseFn defaultEase = quadOut;
}  // namespace ease

}  // namespace rt
