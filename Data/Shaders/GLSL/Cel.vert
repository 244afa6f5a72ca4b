// Cel pass: hands the eye-space normal to the fragment stage.
varying vec3 EyeNormal;

void main()
{
	gl_Position = ftransform();
	gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
	EyeNormal = normalize(gl_NormalMatrix * gl_Normal);
	gl_FrontColor = gl_Color;
	gl_BackColor = gl_Color;
}
