// Distance-field text: the fixed-function transform, with the same nudge
// along the normal as the other renderer's programs.
void main()
{
	vec4 position = gl_Vertex + vec4(gl_Normal * 0.125, 0.0);
	gl_Position = gl_ModelViewProjectionMatrix * position;
	gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
	gl_FrontColor = gl_Color;
	gl_BackColor = gl_Color;
}
