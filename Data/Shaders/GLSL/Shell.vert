// Outline pass of cel shading: the model grown along its normals.
void main()
{
	vec4 position = gl_Vertex + vec4(gl_Normal * 0.125, 0.0);
	gl_Position = gl_ModelViewProjectionMatrix * position;
	gl_FrontColor = gl_Color;
	gl_BackColor = gl_Color;
}
