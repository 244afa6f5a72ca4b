// Unpremultiplied texture tinted by the vertex colour, its alpha masked by
// the red of the second texture.
uniform sampler2D Texture1;
uniform sampler2D Texture2;

void main()
{
	vec4 c = texture2D(Texture1, gl_TexCoord[0].xy);
	if (c.a != 0.0)
		c.rgb /= c.a;
	c *= gl_Color;
	c.a *= texture2D(Texture2, gl_TexCoord[0].xy).r;
	gl_FragColor = c;
}
