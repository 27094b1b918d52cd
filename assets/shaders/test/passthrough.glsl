// Draws the frame unchanged. A one-file preset without a version line: the
// loader puts "#version 330" in front.
#if defined(VERTEX)
in vec4 VertexCoord;
in vec2 TexCoord;
out vec2 vTex;
uniform mat4 MVPMatrix;
void main() {
  gl_Position = MVPMatrix * VertexCoord;
  vTex = TexCoord;
}
#elif defined(FRAGMENT)
in vec2 vTex;
out vec4 FragColor;
uniform sampler2D Texture;
void main() {
  FragColor = texture(Texture, vTex);
}
#endif
