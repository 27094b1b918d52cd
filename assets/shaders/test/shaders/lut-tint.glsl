#version 330
// First pass: multiplies the frame by two look-up textures. It reads the
// frame one whole width to the right, which only the repeat wrap mode brings
// back onto the picture.
#include "../include/vertex.inc"
#if defined(FRAGMENT)
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D Texture;
uniform sampler2D TintLUT;
uniform sampler2D GreyLUT;
void main() {
  vec4 c = texture(Texture, vTex + vec2(1.0, 0.0));
  vec4 tint = texture(TintLUT, vec2(0.5));
  vec4 grey = texture(GreyLUT, vec2(0.5));
  FragColor = vec4(c.rgb * tint.rgb * grey.r * grey.a, 1.0);
}
#endif
