// YUYV 4:2:2 video: each texel packs two pixels as Y0, U, Y1, V, so a row
// of TextureWidth texels decodes to twice as many pixels.
uniform sampler2D Texture1;
uniform int TextureWidth;

void main()
{
	float w = float(TextureWidth);
	float u = gl_TexCoord[0].x * w * 2.0 - 0.5;
	float odd = mod(u + 0.0001, 2.0);
	u = (u - odd + 0.5) / 2.0 / w;
	vec4 texel = texture2D(Texture1, vec2(u, gl_TexCoord[0].y));
	vec3 yuv = odd <= 0.5 ? vec3(texel.r, texel.g, texel.a) : vec3(texel.b, texel.g, texel.a);
	yuv -= vec3(16.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0);
	gl_FragColor = vec4(dot(yuv, vec3(1.1643, 0.0, 1.5958)),
	                    dot(yuv, vec3(1.1643, -0.39173, -0.81290)),
	                    dot(yuv, vec3(1.1643, 2.017, 0.0)),
	                    1.0);
}
