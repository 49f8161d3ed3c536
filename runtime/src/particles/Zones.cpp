// Random points of the zones.
#include <cmath>

#include "rt/core/Runtime.h"
#include "rt/particles/Zone.h"

namespace rt::particles {

Point LineZone::getLocation(Random& random) const {
    double t = random.next();
    return {start_.x + t * (end_.x - start_.x), start_.y + t * (end_.y - start_.y)};
}

bool LineZone::contains(double x, double y) const {
    double dx = end_.x - start_.x, dy = end_.y - start_.y;
    double cross = (x - start_.x) * dy - (y - start_.y) * dx;
    if (std::abs(cross) > 1e-9 * (std::abs(dx) + std::abs(dy) + 1)) return false;
    double dot = (x - start_.x) * dx + (y - start_.y) * dy;
    return dot >= 0 && dot <= dx * dx + dy * dy;
}

Point RectangleZone::getLocation(Random& random) const {
    return {left_ + random.next() * (right_ - left_), top_ + random.next() * (bottom_ - top_)};
}

DiscSectorZone::DiscSectorZone(Point center, double outerRadius, double innerRadius, double minAngle,
                               double maxAngle)
    : center_(center), outer_(outerRadius), inner_(innerRadius), minAngle_(minAngle), maxAngle_(maxAngle) {
    if (inner_ > outer_) std::swap(inner_, outer_);
    if (minAngle_ > maxAngle_) std::swap(minAngle_, maxAngle_);
}

Point DiscSectorZone::getLocation(Random& random) const {
    // Even over the area: the radius by the square root of an even draw between the squared radii.
    double r = std::sqrt(inner_ * inner_ + random.next() * (outer_ * outer_ - inner_ * inner_));
    double angle = minAngle_ + random.next() * (maxAngle_ - minAngle_);
    return {center_.x + r * std::cos(angle), center_.y + r * std::sin(angle)};
}

bool DiscSectorZone::contains(double x, double y) const {
    double dx = x - center_.x, dy = y - center_.y;
    double d2 = dx * dx + dy * dy;
    if (d2 > outer_ * outer_ || d2 < inner_ * inner_) return false;
    if (maxAngle_ - minAngle_ >= 2 * M_PI) return true;
    double angle = std::atan2(dy, dx);
    // The angle may be written in any turn; bring it into the sector's turn.
    while (angle < minAngle_) angle += 2 * M_PI;
    while (angle > minAngle_ + 2 * M_PI) angle -= 2 * M_PI;
    return angle <= maxAngle_;
}

}  // namespace rt::particles
