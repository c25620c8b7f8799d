#version 450
// Echoes three specialisation constants.
layout(local_size_x = 1) in;
layout(constant_id = 3) const uint first = 0u;
layout(constant_id = 7) const uint second = 0u;
layout(constant_id = 11) const uint third = 0u;
layout(set = 0, binding = 0) buffer Values {
    uint values[];
};

void main() {
    values[0] = first;
    values[1] = second;
    values[2] = third;
}
