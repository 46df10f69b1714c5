/*
 * Builds and combines row-vector transforms and applies them to points. The functions keep no
 * state and return new values, so a result may be assigned over an argument. The view matrix is
 * built from the vector helpers, and its translation only works with row 3 added as
 * Vec3TransformCoord does.
 */
#include "host/gpu/GpuMath.h"

#include <cmath>

namespace host::gpu {

Matrix MatrixIdentity() {
    Matrix r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
    return r;
}

Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix MatrixTranspose(const Matrix& a) {
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

Vec3 Vec3Subtract(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Vec3Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 Vec3Normalize(const Vec3& v) {
    float length = std::sqrt(Vec3Dot(v, v));
    if (length == 0.0f) return {};
    return {v.x / length, v.y / length, v.z / length};
}

Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up) {
    // The axes come in this order because each needs the one before. The eye must differ from the
    // target and up must not be parallel to the view, or the cross product is zero and axes
    // vanish.
    Vec3 zAxis = Vec3Normalize(Vec3Subtract(target, eye));
    Vec3 xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    Vec3 yAxis = Vec3Cross(zAxis, xAxis);
    Matrix r = MatrixIdentity();
    r.m[0][0] = xAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[0][1] = yAxis.x;
    r.m[1][1] = yAxis.y;
    r.m[2][1] = yAxis.z;
    r.m[0][2] = zAxis.x;
    r.m[1][2] = zAxis.y;
    r.m[2][2] = zAxis.z;
    // Moves the eye to the origin: from (0, 0, -5) looking at (0, 0, 0), this row is (0, 0, 5), so
    // the target lands at depth 5.
    r.m[3][0] = -Vec3Dot(xAxis, eye);
    r.m[3][1] = -Vec3Dot(yAxis, eye);
    r.m[3][2] = -Vec3Dot(zAxis, eye);
    return r;
}

Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m) {
    float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    // Stays 1 unless the matrix has a projective fourth column.
    float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

}  // namespace host::gpu
