// A float 3D vector; crosses to the renderer unchanged.
#pragma once

struct vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    vector3() = default;
    vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    vector3& Set(const float& px, const float& py, const float& pz)
    {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    vector3& Zero() { return Set(0.0f, 0.0f, 0.0f); }

    // i must be 0, 1 or 2.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
};
static_assert(sizeof(vector3) == 12, "vector3 layout");
