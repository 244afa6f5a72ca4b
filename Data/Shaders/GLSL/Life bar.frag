// Life bar: the texture's green mixes the vertex colour toward the grey of
// its red; its alpha scales the vertex alpha.
uniform sampler2D Texture1;

void main()
{
	vec4 s = texture2D(Texture1, gl_TexCoord[0].xy);
	gl_FragColor = vec4(mix(gl_Color.rgb, vec3(s.r), s.g), s.a * gl_Color.a);
}
