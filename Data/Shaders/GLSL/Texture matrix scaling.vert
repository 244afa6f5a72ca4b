// Compiled geometry whose vertices scale the texture matrix: each vertex
// takes that share of the matrix's effect (1 the whole matrix, 0 none).
attribute vec2 TextureMatrixScale;

void main()
{
	gl_Position = ftransform();
	vec4 coord = gl_MultiTexCoord0;
	vec4 moved = gl_TextureMatrix[0] * coord;
	gl_TexCoord[0] = vec4(moved.xy * TextureMatrixScale + coord.xy * (vec2(1.0) - TextureMatrixScale), moved.zw);
	gl_TexCoord[1] = gl_MultiTexCoord1;
	gl_FrontColor = gl_Color;
	gl_BackColor = gl_Color;
}
