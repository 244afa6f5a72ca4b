// Multi-channel distance field: the median of the three channels is the
// distance, 0.5 the edge, smoothed over about one screen pixel.
uniform sampler2D Texture1;

void main()
{
	vec3 s = texture2D(Texture1, gl_TexCoord[0].xy).rgb;
	float median = max(min(s.r, s.g), min(max(s.r, s.g), s.b));
	float w = 0.75 * length(vec2(dFdx(median), dFdy(median)));
	gl_FragColor = vec4(gl_Color.rgb, gl_Color.a * smoothstep(0.5 - w, 0.5 + w, median));
}
