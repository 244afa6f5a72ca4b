// The built-in fragment stage of every OpenGL ES 2 program without a script
// shader. The first defined effect decides the colour; ALPHA_TEST applies to
// all of them.

#include "GLES2ShaderSources.h"

const char *const g_sGLES2FragmentSource = R"GLSL(
uniform sampler2D u_Texture0;
uniform sampler2D u_Texture1;

varying vec4 v_Color;
varying vec2 v_TexCoord0;
varying vec2 v_TexCoord1;

#ifdef CEL
varying vec3 v_Normal;
uniform vec3 u_LightDir[4];
uniform vec4 u_MatAmbient;
#endif
#ifdef YUYV422
uniform float u_TextureWidth;
#endif

vec4 Unpremultiply(vec4 c)
{
	if (c.a != 0.0)
		c.rgb /= c.a;
	return c;
}

#ifdef BLEND_EFFECT
const float FLOOR = 0.000001;

// The vivid-light step shared by VIVID_LIGHT and HARD_MIX.
vec4 VividLight(vec4 under, vec4 over, float fill)
{
	vec3 o = (mix(vec3(0.5), over.rgb, fill) - 0.5) * 2.0;
	vec3 rgb = (under.rgb + min(o, 0.0)) / max(1.0 - abs(o), FLOOR);
	rgb = clamp(rgb * under.a, 0.0, 1.0) * over.a;
	return vec4(rgb, over.a * under.a);
}

vec4 Blend(vec4 under, vec4 over, float fill)
{
	float a = over.a * under.a;
#if defined(COLOR_BURN)
	vec3 o = mix(vec3(1.0), over.rgb, fill);
	vec3 rgb = (o + under.rgb - 1.0) / max(o, FLOOR);
	return vec4(clamp(rgb * a, 0.0, 1.0), a);
#elif defined(COLOR_DODGE)
	vec3 o = mix(vec3(0.0), over.rgb, fill);
	vec3 rgb = min(under.rgb / max(1.0 - o, FLOOR), 1.0);
	return vec4(rgb * a, a);
#elif defined(VIVID_LIGHT)
	return VividLight(under, over, fill);
#elif defined(HARD_MIX)
	vec4 r = VividLight(under, over, fill);
	// Where either layer is transparent there is nothing to divide.
	vec3 rgb = r.a > 0.0 ? r.rgb / r.a : vec3(0.0);
	float f = fill * fill;
	float low = 0.5 - (1.0 - f) * 0.5;
	float high = 0.5 + (1.0 - f) * 0.5 + 0.00001;
	rgb = clamp((rgb - low) / (high - low), 0.0, 1.0);
	return vec4(rgb * r.a, r.a);
#elif defined(OVERLAY)
	vec3 o = mix(vec3(0.5), over.rgb, fill);
	vec3 rgb = min(under.rgb * o * 2.0, 1.0);
	return vec4(rgb * a, a);
#else // SCREEN
	vec3 o = mix(vec3(0.5), over.rgb, fill);
	vec3 rgb = min(1.0 - (1.0 - under.rgb) * (1.0 - o), 1.0);
	return vec4(rgb * a, a);
#endif
}

// Lays what each layer shows alone around the blended part; the result is
// not premultiplied.
vec4 Composite(vec4 r, vec4 under, vec4 over, float fill)
{
	r.rgb += (1.0 - over.a) * under.rgb * under.a;
	r.a += (1.0 - over.a) * under.a;
	float overAlpha = over.a * fill;
	r.rgb += (1.0 - under.a) * over.rgb * overAlpha;
	r.a += (1.0 - under.a) * overAlpha;
	// Both layers transparent: nothing to divide.
	r.rgb = r.a > 0.0 ? r.rgb / r.a : vec3(0.0);
	return r;
}
#endif

#ifdef YUYV422
// Two pixels per texel, packed Y0, U, Y1, V.
vec4 DecodeYUYV()
{
	float W = u_TextureWidth;
	float u = v_TexCoord0.x * W * 2.0 - 0.5;
	float odd = mod(u + 0.0001, 2.0);
	u = (u - odd + 0.5) / 2.0 / W;
	vec4 texel = texture2D(u_Texture0, vec2(u, v_TexCoord0.y));
	vec3 yuv = odd <= 0.5 ? texel.rga : texel.bga;
	yuv -= vec3(16.0 / 255.0, 128.0 / 255.0, 128.0 / 255.0);
	return vec4(dot(yuv, vec3(1.1643, 0.0, 1.5958)), dot(yuv, vec3(1.1643, -0.39173, -0.81290)),
	            dot(yuv, vec3(1.1643, 2.017, 0.0)), 1.0);
}
#endif

void main()
{
	vec4 color = v_Color;

#if defined(UNPREMULTIPLY)
	color = Unpremultiply(texture2D(u_Texture0, v_TexCoord0));
#elif defined(COMPOSITE_ALPHA)
	color = Unpremultiply(texture2D(u_Texture0, v_TexCoord0)) * v_Color;
	color.a *= texture2D(u_Texture1, v_TexCoord0).r;
#elif defined(LIFE_BAR)
	vec4 s = texture2D(u_Texture0, v_TexCoord0);
	color = vec4(mix(v_Color.rgb, vec3(s.r), s.g), s.a * v_Color.a);
#elif defined(BLEND_EFFECT)
	vec4 under = texture2D(u_Texture0, v_TexCoord0);
	vec4 over = texture2D(u_Texture1, v_TexCoord0);
	float fill = v_Color.a;
	color = Composite(Blend(under, over, fill), under, over, fill);
#elif defined(YUYV422)
	color = DecodeYUYV();
#elif defined(DISTANCE_FIELD)
	vec4 t = texture2D(u_Texture0, v_TexCoord0);
	float median = max(min(t.r, t.g), min(max(t.r, t.g), t.b));
	// Flat areas have no derivative; smoothstep needs its edges apart.
	float w = max(0.75 * length(vec2(dFdx(median), dFdy(median))), 0.000001);
	color = vec4(v_Color.rgb, v_Color.a * smoothstep(0.5 - w, 0.5 + w, median));
#elif defined(SHELL)
	color = vec4(0.25, 0.125, 0.125, 1.0);
#elif defined(CEL)
	color = texture2D(u_Texture0, v_TexCoord0);
	float i = max(dot(normalize(u_LightDir[0]), normalize(v_Normal)), 0.0);
	if (i < 0.5)
	{
		i *= 0.5;
		color *= vec4(0.6, 0.75, 0.9, 1.0);
	}
	float ambient = length(u_MatAmbient.rgb);
	// clamp(i, ambient, 1) where the ambient stays below 1.
	i = min(max(i, ambient), 1.0);
	i = min(i + 0.25, 1.0);
	color = vec4(color.rgb * i, 1.0);
#else
#ifdef TEX0
	vec4 t0 = texture2D(u_Texture0, v_TexCoord0);
#if TEX0_MODE == 1
	color = vec4(color.rgb + t0.rgb, color.a * t0.a);
#elif TEX0_MODE == 2
	color = vec4(color.rgb, color.a * t0.a);
#else
	color *= t0;
#endif
#endif
#ifdef TEX1
	vec4 t1 = texture2D(u_Texture1, v_TexCoord1);
#if TEX1_MODE == 1
	color = vec4(color.rgb + t1.rgb, color.a * t1.a);
#elif TEX1_MODE == 2
	color = vec4(color.rgb, color.a * t1.a);
#else
	color *= t1;
#endif
#endif
#endif

#ifdef ALPHA_TEST
	if (color.a <= 0.00390625)
		discard;
#endif
	gl_FragColor = color;
}
)GLSL";
