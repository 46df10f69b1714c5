#include <gtest/gtest.h>

#include <cmath>

#include "host/gpu/GpuMath.h"

using namespace host::gpu;

TEST(GpuMath, LookAtPutsTheTargetOnThePositiveZAxis) {
    Matrix view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    Vec3 target = Vec3TransformCoord({0, 0, 0}, view);
    EXPECT_FLOAT_EQ(target.x, 0);
    EXPECT_FLOAT_EQ(target.y, 0);
    EXPECT_FLOAT_EQ(target.z, 10);
    // Left-handed: world +x stays to the right, +y up.
    Vec3 right = Vec3TransformCoord({1, 2, 0}, view);
    EXPECT_FLOAT_EQ(right.x, 1);
    EXPECT_FLOAT_EQ(right.y, 2);
    // Looking down -x from the side: +z is to the right in a left-handed frame.
    Matrix side = MatrixLookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    Vec3 p = Vec3TransformCoord({0, 0, 3}, side);
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.z, 5, 1e-5);
}

TEST(GpuMath, MultiplyAppliesTheLeftMatrixFirst) {
    Matrix scale = MatrixIdentity();
    scale.m[0][0] = 2;
    Matrix move = MatrixIdentity();
    move.m[3][0] = 10;
    Vec3 a = Vec3TransformCoord({1, 0, 0}, MatrixMultiply(scale, move));
    Vec3 b = Vec3TransformCoord({1, 0, 0}, MatrixMultiply(move, scale));
    EXPECT_FLOAT_EQ(a.x, 12);
    EXPECT_FLOAT_EQ(b.x, 22);
    Matrix t = MatrixTranspose(move);
    EXPECT_FLOAT_EQ(t.m[0][3], 10);
}

TEST(GpuMath, TransformCoordDividesByW) {
    Matrix m = MatrixIdentity();
    m.m[2][3] = 1;  // w = z
    m.m[3][3] = 0;
    Vec3 p = Vec3TransformCoord({4, 2, 2}, m);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.y, 1);
    // On the plane w = 0 there is no projection: the point comes back undivided, not infinite.
    Vec3 q = Vec3TransformCoord({4, 2, 0}, m);
    EXPECT_TRUE(std::isfinite(q.x));
    EXPECT_FLOAT_EQ(q.x, 4);
}

TEST(GpuMath, ZeroVectorsNormaliseToZero) {
    Vec3 n = Vec3Normalize({0, 0, 0});
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 0);
    // Eye on the target: a view matrix without NaN.
    Matrix view = MatrixLookAtLH({1, 1, 1}, {1, 1, 1}, {0, 1, 0});
    for (auto& row : view.m)
        for (float f : row) EXPECT_FALSE(std::isnan(f));
    Vec3 u = Vec3Normalize({3, 0, 4});
    EXPECT_FLOAT_EQ(u.x, 0.6f);
    EXPECT_FLOAT_EQ(u.z, 0.8f);
}
