// 3D transforms of display objects and the perspective projection that draws them on the stage.
#pragma once

#include <array>
#include <cmath>
#include <optional>

#include "rt/display/Geometry.h"

namespace rt {

/// 4x4 matrix on column vectors (p' = M p), points (x, y, z, 1).
struct Matrix3D {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row by row

    double& at(int r, int c) { return m[static_cast<size_t>(r * 4 + c)]; }
    double at(int r, int c) const { return m[static_cast<size_t>(r * 4 + c)]; }

    /// This matrix applied after `inner` (this * inner).
    Matrix3D operator*(const Matrix3D& inner) const {
        Matrix3D out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += at(r, k) * inner.at(k, c);
                out.at(r, c) = s;
            }
        return out;
    }
    /// A 2D matrix lifted into 3D (depth passes through unchanged).
    static Matrix3D from2D(const Matrix& a) {
        Matrix3D out;
        out.at(0, 0) = a.a, out.at(0, 1) = a.c, out.at(0, 3) = a.tx;
        out.at(1, 0) = a.b, out.at(1, 1) = a.d, out.at(1, 3) = a.ty;
        return out;
    }
    static Matrix3D translation(double x, double y, double z) {
        Matrix3D out;
        out.at(0, 3) = x, out.at(1, 3) = y, out.at(2, 3) = z;
        return out;
    }
    static Matrix3D scaling(double sx, double sy, double sz) {
        Matrix3D out;
        out.at(0, 0) = sx, out.at(1, 1) = sy, out.at(2, 2) = sz;
        return out;
    }
    /// Rotations in radians about the x, y and z axes.
    static Matrix3D rotationX(double r) {
        Matrix3D out;
        double c = std::cos(r), s = std::sin(r);
        out.at(1, 1) = c, out.at(1, 2) = -s, out.at(2, 1) = s, out.at(2, 2) = c;
        return out;
    }
    static Matrix3D rotationY(double r) {
        Matrix3D out;
        double c = std::cos(r), s = std::sin(r);
        out.at(0, 0) = c, out.at(0, 2) = s, out.at(2, 0) = -s, out.at(2, 2) = c;
        return out;
    }
    static Matrix3D rotationZ(double r) {
        Matrix3D out;
        double c = std::cos(r), s = std::sin(r);
        out.at(0, 0) = c, out.at(0, 1) = -s, out.at(1, 0) = s, out.at(1, 1) = c;
        return out;
    }
};

/// The camera that turns depth into size: the eye looks along +z from `focalLength` in front of the
/// stage plane, centred on `projectionCenter` (stage pixels; the stage's centre when unset).
struct PerspectiveProjection {
    double fieldOfView = 55;  // degrees, as the runtime's default
    std::optional<Point> projectionCenter;
    /// Distance of the eye for a view `width` pixels wide.
    double focalLength(double width) const {
        double fov = std::clamp(fieldOfView, 0.1, 179.9) * 3.14159265358979323846 / 180;
        return width / 2 / std::tan(fov / 2);
    }
};

}  // namespace rt
