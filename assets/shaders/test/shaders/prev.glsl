#version 330
// Shows the frame before this one.
#include "../include/vertex.inc"
#if defined(FRAGMENT)
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D PrevTexture;
void main() {
  FragColor = texture(PrevTexture, vTex);
}
#endif
