// Overlay: the second texture (over) blended onto the first (under);
// the vertex alpha is the fill, pulling the over layer toward neutral.
uniform sampler2D Texture1;
uniform sampler2D Texture2;

vec4 Blend(vec4 under, vec4 over, float fill)
{
	float a = over.a * under.a;
	vec3 o = mix(vec3(0.5), over.rgb, fill);
	vec3 rgb = min(under.rgb * o * 2.0, 1.0);
	return vec4(rgb * a, a);
}

// The layers' uncovered parts added around the blend, then back to straight
// alpha; where nothing covers the pixel it stays transparent black.
vec4 Composite(vec4 r, vec4 under, vec4 over, float fill)
{
	r.rgb += (1.0 - over.a) * under.rgb * under.a;
	r.a += (1.0 - over.a) * under.a;
	float overAlpha = over.a * fill;
	r.rgb += (1.0 - under.a) * over.rgb * overAlpha;
	r.a += (1.0 - under.a) * overAlpha;
	r.rgb = r.a > 0.0 ? r.rgb / r.a : vec3(0.0);
	return r;
}

void main()
{
	vec4 under = texture2D(Texture1, gl_TexCoord[0].xy);
	vec4 over = texture2D(Texture2, gl_TexCoord[0].xy);
	float fill = gl_Color.a;
	gl_FragColor = Composite(Blend(under, over, fill), under, over, fill);
}
