// The built-in vertex stage of every OpenGL ES 2 program. Matrices arrive as
// stored by the renderer (row vectors); read as GLSL column-major matrices,
// M * v then gives the renderer's v * M.

#include "GLES2ShaderSources.h"

const char *const g_sGLES2VertexSource = R"GLSL(
attribute vec3 a_Position;
attribute vec3 a_Normal;
attribute vec4 a_Color;
attribute vec2 a_TexCoord;
#ifdef TEXMATRIX_SCALE
attribute vec2 a_TexMatrixScale;
#endif
#ifdef SKINNED
attribute vec4 a_Joints;
attribute vec4 a_Weights;
// Three rows per bone: x' = dot((p, 1), row 0), and so on.
uniform vec4 u_Joints[MAX_JOINTS * 3];
#endif

uniform mat4 u_Projection;
uniform mat4 u_ModelView;
uniform mat4 u_TextureMatrix;
#ifndef VERTEX_COLOR
uniform vec4 u_MaterialColor;
#endif
#ifdef LIGHTING
uniform vec4 u_MatEmissive;
uniform vec4 u_MatAmbient;
uniform vec4 u_MatDiffuse;
uniform vec4 u_MatSpecular;
uniform float u_MatShininess;
uniform float u_LightEnabled[4];
uniform vec4 u_LightAmbient[4];
uniform vec4 u_LightDiffuse[4];
uniform vec4 u_LightSpecular[4];
uniform vec3 u_LightDir[4];
#endif

varying vec4 v_Color;
varying vec2 v_TexCoord0;
varying vec2 v_TexCoord1;
#ifdef CEL
varying vec3 v_Normal;
#endif

vec2 SphereMap(vec3 eye, vec3 normal)
{
	vec3 r = reflect(normalize(eye), normal);
	float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
	return vec2(r.x / m + 0.5, r.y / m + 0.5);
}

#ifdef LIGHTING
// The fixed-function model with directional lights only.
vec4 Light(vec3 normal)
{
	vec3 lit = u_MatEmissive.rgb + 0.2 * u_MatAmbient.rgb;
	for (int i = 0; i < 4; ++i)
	{
		if (u_LightEnabled[i] <= 0.5)
			continue;
		vec3 L = normalize(u_LightDir[i]);
		float d = max(dot(normal, L), 0.0);
		lit += u_LightAmbient[i].rgb * u_MatAmbient.rgb + d * u_LightDiffuse[i].rgb * u_MatDiffuse.rgb;
		if (d > 0.0 && u_MatShininess > 0.0)
		{
			vec3 H = normalize(L + vec3(0.0, 0.0, 1.0));
			lit += pow(max(dot(normal, H), 0.0), u_MatShininess) * u_LightSpecular[i].rgb * u_MatSpecular.rgb;
		}
	}
	return vec4(clamp(lit, 0.0, 1.0), u_MatDiffuse.a);
}
#endif

void main()
{
	vec3 position = a_Position;
	vec3 normal = a_Normal;

#ifdef SKINNED
	vec4 p = vec4(position, 1.0);
	vec4 n = vec4(normal, 0.0);
	vec3 skinnedPosition = vec3(0.0);
	vec3 skinnedNormal = vec3(0.0);
	for (int k = 0; k < 4; ++k)
	{
		int j = int(clamp(a_Joints[k] + 0.5, 0.0, float(MAX_JOINTS - 1))) * 3;
		vec4 J0 = u_Joints[j];
		vec4 J1 = u_Joints[j + 1];
		vec4 J2 = u_Joints[j + 2];
		skinnedPosition += a_Weights[k] * vec3(dot(p, J0), dot(p, J1), dot(p, J2));
		skinnedNormal += a_Weights[k] * vec3(dot(n, J0), dot(n, J1), dot(n, J2));
	}
	position = skinnedPosition;
	normal = skinnedNormal;
#endif

#if defined(SHELL) || defined(DISTANCE_FIELD)
	position += 0.125 * normal;
#endif

	vec4 eye = u_ModelView * vec4(position, 1.0);
	gl_Position = u_Projection * eye;
	vec3 eyeNormal = normalize((u_ModelView * vec4(normal, 0.0)).xyz);

#ifdef VERTEX_COLOR
	// Vertex colours are stored blue, green, red, alpha.
	vec4 color = a_Color.zyxw;
#else
	vec4 color = u_MaterialColor;
#endif
#ifdef LIGHTING
	color = Light(eyeNormal);
#endif
	v_Color = color;

#ifdef SPHERE_MAP0
	vec2 coord = SphereMap(eye.xyz, eyeNormal);
#else
	vec2 coord = a_TexCoord;
#endif
	vec4 t = u_TextureMatrix * vec4(coord, 0.0, 1.0);
#ifdef TEXMATRIX_SCALE
	t.xy = t.xy * a_TexMatrixScale + coord * (vec2(1.0) - a_TexMatrixScale);
#endif
	v_TexCoord0 = t.xy;

#ifdef SPHERE_MAP1
	v_TexCoord1 = SphereMap(eye.xyz, eyeNormal);
#else
	v_TexCoord1 = a_TexCoord;
#endif
#ifdef CEL
	v_Normal = eyeNormal;
#endif
}
)GLSL";
