/*
 * Holds sixteen floats in one flat array and offers element access, multiplication and comparison
 * on it. The call operators map a row and column to the array, while data() exposes the same
 * storage in column order. Everything is constexpr, so matrices can be built at compile time.
 */
#pragma once

// A 4x4 float matrix stored column by column, as render interfaces receive it.

namespace Rml {

class Matrix4f {
public:
    // The zero matrix.
    constexpr Matrix4f() = default;
    static constexpr Matrix4f Identity() {
        Matrix4f m;
        // The diagonal lies at column * 4 + row with both equal, hence every fifth value.
        m.values[0] = m.values[5] = m.values[10] = m.values[15] = 1.0f;
        return m;
    }
    // From 16 values in column order.
    static constexpr Matrix4f FromColumns(const float (&columns)[16]) {
        Matrix4f m;
        for (int i = 0; i < 16; i++) {
            m.values[i] = columns[i];
        }
        return m;
    }

    // Neither index is checked; each must be 0 to 3. Row 1, column 3 is values[13].
    constexpr float& operator()(int row, int column) { return values[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return values[column * 4 + row]; }
    constexpr const float* data() const { return values; }
    constexpr float* data() { return values; }

    constexpr Matrix4f operator*(const Matrix4f& other) const {
        // A separate result keeps both operands intact while they are still being read, so m = m *
        // m works.
        Matrix4f product;
        for (int row = 0; row < 4; row++) {
            for (int column = 0; column < 4; column++) {
                float sum = 0.0f;
                for (int k = 0; k < 4; k++) {
                    sum += (*this)(row, k) * other(k, column);
                }
                product(row, column) = sum;
            }
        }
        return product;
    }
    constexpr bool operator==(const Matrix4f& other) const {
        for (int i = 0; i < 16; i++) {
            // Exact comparison without tolerance: 0.0f equals -0.0f, and a matrix holding a NaN is
            // unequal even to itself.
            if (values[i] != other.values[i]) {
                return false;
            }
        }
        return true;
    }

private:
    float values[16] = {};
};

} // namespace Rml
