// Outline pass of cel shading: one dark, warm colour.
void main()
{
	gl_FragColor = vec4(0.25, 0.125, 0.125, 1.0);
}
