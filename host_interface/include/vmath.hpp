// The small 4x4 matrix helpers of the host SDK's vector-math header: column-major
// floats, translation, scale and product.
#pragma once

namespace vmath {

struct Matrix4 {
    float m[16]; // column-major: element (row r, column c) is m[c * 4 + r]

    static Matrix4 identity() {
        Matrix4 r{};
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static Matrix4 translation(float x, float y, float z) {
        Matrix4 r = identity();
        r.m[12] = x;
        r.m[13] = y;
        r.m[14] = z;
        return r;
    }
    static Matrix4 scale(float x, float y, float z) {
        Matrix4 r = identity();
        r.m[0] = x;
        r.m[5] = y;
        r.m[10] = z;
        return r;
    }
    const float *data() const { return m; }
};

inline Matrix4 operator*(const Matrix4 &a, const Matrix4 &b) {
    Matrix4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

} // namespace vmath
