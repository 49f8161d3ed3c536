// Regions that give random points (birth places, velocities) and tell whether a point lies inside.
#pragma once

#include "rt/display/Geometry.h"

namespace rt {
class Random;
}

namespace rt::particles {

class Zone {
public:
    virtual ~Zone() = default;
    virtual Point getLocation(Random& random) const = 0;
    virtual bool contains(double x, double y) const = 0;
};

class PointZone : public Zone {
public:
    explicit PointZone(Point point = {}) : point_(point) {}
    Point getLocation(Random&) const override { return point_; }
    bool contains(double x, double y) const override { return x == point_.x && y == point_.y; }

private:
    Point point_;
};

/// The segment from `start` to `end`.
class LineZone : public Zone {
public:
    LineZone(Point start, Point end) : start_(start), end_(end) {}
    Point getLocation(Random& random) const override;
    bool contains(double x, double y) const override;

private:
    Point start_, end_;
};

/// The rectangle from (left, top) to (right, bottom), edges included.
class RectangleZone : public Zone {
public:
    RectangleZone(double left, double top, double right, double bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom) {}
    Point getLocation(Random& random) const override;
    bool contains(double x, double y) const override {
        return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
    }

private:
    double left_, top_, right_, bottom_;
};

/// The ring between two radii around a centre, between two angles (a full disc by default).
/// Points are spread evenly over the area.
class DiscSectorZone : public Zone {
public:
    DiscSectorZone(Point center, double outerRadius, double innerRadius = 0, double minAngle = 0,
                   double maxAngle = 6.283185307179586);
    Point getLocation(Random& random) const override;
    bool contains(double x, double y) const override;

private:
    Point center_;
    double outer_, inner_, minAngle_, maxAngle_;
};

/// A whole disc or ring.
class DiscZone : public DiscSectorZone {
public:
    DiscZone(Point center, double outerRadius, double innerRadius = 0)
        : DiscSectorZone(center, outerRadius, innerRadius) {}
};

}  // namespace rt::particles
