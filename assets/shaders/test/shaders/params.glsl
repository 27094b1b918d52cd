#version 330
// Last pass: red scaled by BRIGHT, CLAMPED added to blue.
#pragma parameter BRIGHT "Brightness" 1.0 0.0 1.0 0.05
#pragma parameter CLAMPED "Blue lift" 0.25 0.0 0.75 0.05
#include "../include/vertex.inc"
#if defined(FRAGMENT)
#ifdef PARAMETER_UNIFORM
uniform float BRIGHT;
uniform float CLAMPED;
#endif
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D Texture;
void main() {
  vec4 c = texture(Texture, vTex);
  FragColor = vec4(c.r * BRIGHT, c.g, c.b + CLAMPED, 1.0);
}
#endif
