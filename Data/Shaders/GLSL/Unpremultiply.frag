// Premultiplied texels back to straight alpha.
uniform sampler2D Texture1;

void main()
{
	vec4 c = texture2D(Texture1, gl_TexCoord[0].xy);
	if (c.a != 0.0)
		c.rgb /= c.a;
	gl_FragColor = c;
}
