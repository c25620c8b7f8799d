#version 450
// Writes i x 3 into element i.
layout(local_size_x = 64) in;
layout(set = 0, binding = 0) buffer Values {
    uint values[];
};

void main() {
    uint i = gl_GlobalInvocationID.x;
    values[i] = i * 3u;
}
