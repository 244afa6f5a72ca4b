// Multi-channel distance field: the median of the three channels is the
// distance, 0.5 the edge, smoothed over about one screen pixel.
uniform sampler2D Texture1;

void main()
{
	vec3 s = texture2D(Texture1, gl_TexCoord[0].xy).rgb;
	float median = max(min(s.r, s.g), min(max(s.r, s.g), s.b));
	// Never zero: smoothstep is undefined when its edges meet, as they would
	// where the field is flat across the pixel.
	float w = max(0.75 * length(vec2(dFdx(median), dFdy(median))), 0.00001);
	gl_FragColor = vec4(gl_Color.rgb, gl_Color.a * smoothstep(0.5 - w, 0.5 + w, median));
}
