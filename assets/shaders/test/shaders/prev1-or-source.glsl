#version 330
// Passes its input on; the frame before is only read on a branch never
// taken, which still makes the pass ask for one frame of history.
#include "../include/vertex.inc"
#if defined(FRAGMENT)
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D Texture;
uniform sampler2D Prev1Texture;
uniform int FrameCount;
void main() {
  FragColor = FrameCount < 0 ? texture(Prev1Texture, vTex) : texture(Texture, vTex);
}
#endif
