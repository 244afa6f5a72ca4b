// Cel pass: the texture lit in two bands by the first light, never darker
// than the material's ambient.
uniform sampler2D Texture1;
varying vec3 EyeNormal;

void main()
{
	vec4 color = texture2D(Texture1, gl_TexCoord[0].xy);
	// A directional light's position is its direction in eye space.
	float i = max(dot(normalize(gl_LightSource[0].position.xyz), normalize(EyeNormal)), 0.0);
	if (i < 0.5)
	{
		i *= 0.5;
		color *= vec4(0.6, 0.75, 0.9, 1.0);
	}
	float ambient = length(gl_FrontMaterial.ambient.rgb);
	i = min(clamp(i, ambient, 1.0) + 0.25, 1.0);
	gl_FragColor = vec4(color.rgb * i, 1.0);
}
