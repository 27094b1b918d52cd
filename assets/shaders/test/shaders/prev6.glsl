#version 330
// Shows the frame seven frames back.
#include "../include/vertex.inc"
#if defined(FRAGMENT)
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D Prev6Texture;
void main() {
  FragColor = texture(Prev6Texture, vTex);
}
#endif
