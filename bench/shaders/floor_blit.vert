#version 450
// One triangle over the target, texture coordinates 0 to 1 across it.
layout(location = 0) out vec2 uv;
void main() {
    uv = vec2(gl_VertexIndex == 2 ? 2.0 : 0.0, gl_VertexIndex == 1 ? 2.0 : 0.0);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
