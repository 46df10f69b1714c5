#pragma once

// The small vector and matrix kit of the drawing layer. Matrices are row-major and act on row
// vectors (v' = v * M), translation in row 3, as the game's data and formulas expect.
namespace host::gpu {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Matrix {
    float m[4][4] = {};
};

Matrix MatrixIdentity();
// a * b: the transform a followed by b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& a);
// Left-handed view matrix looking from eye at target.
Matrix MatrixLookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up);

Vec3 Vec3Subtract(const Vec3& a, const Vec3& b);
float Vec3Dot(const Vec3& a, const Vec3& b);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
// A zero vector stays zero.
Vec3 Vec3Normalize(const Vec3& v);
// (v, 1) * m divided by the resulting w. A point that lands on w = 0 has no projection and is
// returned undivided.
Vec3 Vec3TransformCoord(const Vec3& v, const Matrix& m);

}  // namespace host::gpu
