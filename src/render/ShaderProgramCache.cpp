#include "ShaderProgramCache.h"

#include "GLES2DrawState.h"
#include "GLES2ShaderSources.h"
#include "RageDisplay.h"
#include "RageLog.h"
#include "RageShader.h"
#include "ShaderProgramKey.h"

#include <GL/glew.h>

#include <cstring>
#include <vector>

namespace
{
// GLSL 1.20 on desktop OpenGL, with the ES precision words defined away.
const char *const PRELUDE = "#version 120\n#define lowp\n#define mediump\n#define highp\n";

const char *const ATTRIBUTE_NAMES[ShaderProgramCache::NUM_Attribute] = {
	"a_Position", "a_Normal", "a_Color", "a_TexCoord", "a_TexMatrixScale", "a_Joints", "a_Weights",
};

const char *const SCRIPT_PREFIX =
	"uniform sampler2D u_Texture0;\n"
	"varying vec4 v_Color;\n"
	"varying vec2 v_TexCoord0;\n"
	"varying vec2 v_TexCoord1;\n"
	"#define qv_Texture u_Texture0\n"
	"#define qv_Color v_Color\n"
	"#define qv_TexCoord v_TexCoord0\n"
	"#line 1\n";
const char *const SCRIPT_SUFFIX = "\nvoid main() { gl_FragColor = Shade(); }\n";

// X x Y: element (i, j) is the sum over k of X(i, k) Y(k, j), both read four
// floats to a row in storage order. With row vectors, X applies first.
void Multiply(float out[16], const Matrix4 &x, const Matrix4 &y)
{
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 4; ++j)
			out[i * 4 + j] = x[i * 4] * y[j] + x[i * 4 + 1] * y[4 + j] + x[i * 4 + 2] * y[8 + j] +
			                 x[i * 4 + 3] * y[12 + j];
}

Matrix4 ToMatrix(const float m[16])
{
	Matrix4 out;
	std::memcpy(out.m, m, sizeof(out.m));
	return out;
}

// Sends the matrix when it differs from the program's last copy.
void SendMatrix(int location, const float value[16], float sent[16], bool &bSent)
{
	if (location == -1)
		return;
	if (bSent && std::memcmp(value, sent, 16 * sizeof(float)) == 0)
		return;
	std::memcpy(sent, value, 16 * sizeof(float));
	bSent = true;
	glUniformMatrix4fv(location, 1, GL_FALSE, value);
}
} // namespace

std::string ShaderProgramCache::WrapScriptShader(const std::string &sShadeSource)
{
	return SCRIPT_PREFIX + sShadeSource + SCRIPT_SUFFIX;
}

std::string ShaderProgramCache::GetInfoLog(unsigned object, bool bProgram)
{
	GLint iLength = 0;
	if (bProgram)
		glGetProgramiv(object, GL_INFO_LOG_LENGTH, &iLength);
	else
		glGetShaderiv(object, GL_INFO_LOG_LENGTH, &iLength);
	if (iLength <= 1)
		return std::string();
	std::vector<char> text(size_t(iLength) + 1, '\0');
	GLsizei iWritten = 0;
	if (bProgram)
		glGetProgramInfoLog(object, iLength, &iWritten, text.data());
	else
		glGetShaderInfoLog(object, iLength, &iWritten, text.data());
	return std::string(text.data(), size_t(iWritten));
}

unsigned ShaderProgramCache::CompileShader(unsigned stage, const std::string &sDefines, const std::string &sSource)
{
	const std::string sText = PRELUDE + sDefines + sSource;
	const GLuint shader = glCreateShader(stage);
	const GLchar *pText = sText.c_str();
	glShaderSource(shader, 1, &pText, nullptr);
	glCompileShader(shader);

	GLint iCompiled = GL_FALSE;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &iCompiled);
	if (iCompiled != GL_FALSE)
		return shader;
	LOG->LogWarning("Error compiling %s shader:\n%s\nDefines:\n%s", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
	                GetInfoLog(shader, false).c_str(), sDefines.c_str());
	glDeleteShader(shader);
	return 0;
}

ShaderProgram &ShaderProgramCache::GetProgram(uint32_t key)
{
	auto it = m_Programs.find(key);
	if (it != m_Programs.end())
		return it->second;
	// Entered before building, so that a failure is remembered.
	ShaderProgram &program = m_Programs[key];
	BuildProgram(key, program);
	return program;
}

void ShaderProgramCache::BuildProgram(uint32_t key, ShaderProgram &program)
{
	const std::string sDefines = ShaderProgramKey::Defines(key);
	const GLuint vertex = CompileShader(GL_VERTEX_SHADER, sDefines, g_sGLES2VertexSource);

	const RageShader *pScript = nullptr;
	if (const int iId = ShaderProgramKey::ScriptShaderId(key); iId != 0)
	{
		auto it = m_ScriptShaders.find(iId);
		if (it != m_ScriptShaders.end())
			pScript = it->second;
	}
	const std::string sFragment = pScript != nullptr ? WrapScriptShader(pScript->GetSource()) : g_sGLES2FragmentSource;
	const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, sDefines, sFragment);

	if (fragment == 0 && pScript != nullptr)
		LOG->LogWarning("The shader %s didn't compile; what it's on draws without it", pScript->GetPath().c_str());
	if (vertex == 0 || fragment == 0)
	{
		if (vertex != 0)
			glDeleteShader(vertex);
		if (fragment != 0)
			glDeleteShader(fragment);
		return;
	}

	const GLuint name = glCreateProgram();
	glAttachShader(name, vertex);
	glAttachShader(name, fragment);
	for (int a = 0; a < NUM_Attribute; ++a)
		glBindAttribLocation(name, GLuint(a), ATTRIBUTE_NAMES[a]);
	glLinkProgram(name);
	glDeleteShader(vertex);
	glDeleteShader(fragment);

	GLint iLinked = GL_FALSE;
	glGetProgramiv(name, GL_LINK_STATUS, &iLinked);
	if (iLinked == GL_FALSE)
	{
		LOG->LogWarning("Error linking shader program:\n%s", GetInfoLog(name, true).c_str());
		glDeleteProgram(name);
		return;
	}

	program.name = name;
	for (int u = 0; u < NUM_ProgramUniform; ++u)
		program.locations[u] = glGetUniformLocation(name, ProgramUniformName(ProgramUniform(u)));

	glUseProgram(name);
	if (program.Has(ProgramUniform_Texture0))
		glUniform1i(program.locations[ProgramUniform_Texture0], 0);
	if (program.Has(ProgramUniform_Texture1))
		glUniform1i(program.locations[ProgramUniform_Texture1], 1);
	// The next draw makes its own choice current again.
	m_iCurrentProgram = 0;
}

void ShaderProgramCache::UseProgram(unsigned name)
{
	if (name == m_iCurrentProgram)
		return;
	glUseProgram(name);
	m_iCurrentProgram = name;
}

void ShaderProgramCache::PrepareDraw(const GLES2DrawState &state, const RageDisplay &display, bool bVertexColors,
                                     bool bTexMatrixScale, bool bSkinned)
{
	// Draws without a texture-matrix-scale array apply the texture matrix fully.
	if (!m_bTexMatrixScaleGenericSet)
	{
		glVertexAttrib2f(Attribute_TexMatrixScale, 1.0f, 1.0f);
		m_bTexMatrixScaleGenericSet = true;
	}

	const uint32_t builtInKey = ShaderProgramKey::FromState(state, bVertexColors, bTexMatrixScale, bSkinned);
	uint32_t key = builtInKey;
	RageShader *pScript = state.pShader;
	if (pScript != nullptr)
	{
		key = ShaderProgramKey::WithScriptShader(builtInKey, pScript->GetId());
		m_ScriptShaders[pScript->GetId()] = pScript;
	}

	ShaderProgram *pProgram = &GetProgram(key);
	bool bScriptProgram = pScript != nullptr;
	if (pProgram->name == 0)
	{
		pProgram = &GetProgram(ShaderProgramKey::Fallback(builtInKey));
		bScriptProgram = false;
		if (pProgram->name == 0)
			return;
	}
	UseProgram(pProgram->name);

	if (bScriptProgram)
		SendScriptUniforms(*pProgram, *pScript);
	SendBuiltInUniforms(*pProgram, state, display);
}

void ShaderProgramCache::SendScriptUniforms(ShaderProgram &program, const RageShader &shader)
{
	if (program.iScriptGeneration == shader.GetGeneration())
		return;
	for (const auto &[sName, uniform] : shader.GetUniforms())
	{
		auto it = program.scriptUniforms.find(sName);
		if (it == program.scriptUniforms.end())
			it = program.scriptUniforms.emplace(sName, glGetUniformLocation(program.name, sName.c_str())).first;
		const int location = it->second;
		if (location == -1)
			continue;
		switch (uniform.count)
		{
		case 1:
			glUniform1fv(location, 1, uniform.values);
			break;
		case 2:
			glUniform2fv(location, 1, uniform.values);
			break;
		case 3:
			glUniform3fv(location, 1, uniform.values);
			break;
		default:
			glUniform4fv(location, 1, uniform.values);
			break;
		}
	}
	program.iScriptGeneration = shader.GetGeneration();
}

void ShaderProgramCache::SendBuiltInUniforms(ShaderProgram &program, const GLES2DrawState &state,
                                             const RageDisplay &display)
{
	const int *loc = program.locations;

	float matrix[16];
	Multiply(matrix, *display.GetProjectionTop(), *display.GetCentering());
	if (state.bFlipVertically)
	{
		Matrix4 flip;
		MatrixScaling(flip, 1, -1, 1);
		const Matrix4 unflipped = ToMatrix(matrix);
		Multiply(matrix, unflipped, flip);
	}
	SendMatrix(loc[ProgramUniform_Projection], matrix, program.projection, program.bProjectionSent);

	Multiply(matrix, *display.GetWorldTop(), *display.GetViewTop());
	SendMatrix(loc[ProgramUniform_ModelView], matrix, program.modelView, program.bModelViewSent);

	SendMatrix(loc[ProgramUniform_TextureMatrix], display.GetTextureTop()->m, program.textureMatrix,
	           program.bTextureMatrixSent);

	if (program.Has(ProgramUniform_MaterialColor) &&
	    (!program.bMaterialColorSent || std::memcmp(program.materialColor, state.materialColor, 16) != 0))
	{
		std::memcpy(program.materialColor, state.materialColor, 16);
		program.bMaterialColorSent = true;
		glUniform4fv(loc[ProgramUniform_MaterialColor], 1, state.materialColor);
	}

	if ((program.Has(ProgramUniform_MatAmbient) || program.Has(ProgramUniform_MatDiffuse)) &&
	    program.iLightingCounter != state.iLightingCounter)
	{
		program.iLightingCounter = state.iLightingCounter;
		glUniform4fv(loc[ProgramUniform_MatEmissive], 1, state.matEmissive);
		glUniform4fv(loc[ProgramUniform_MatAmbient], 1, state.matAmbient);
		glUniform4fv(loc[ProgramUniform_MatDiffuse], 1, state.matDiffuse);
		glUniform4fv(loc[ProgramUniform_MatSpecular], 1, state.matSpecular);
		glUniform1f(loc[ProgramUniform_MatShininess], state.fShininess);
		if (program.Has(ProgramUniform_LightEnabled))
		{
			float enabled[GLES2DrawState::NUM_LIGHTS];
			float ambient[GLES2DrawState::NUM_LIGHTS * 4], diffuse[GLES2DrawState::NUM_LIGHTS * 4],
				specular[GLES2DrawState::NUM_LIGHTS * 4];
			for (int i = 0; i < GLES2DrawState::NUM_LIGHTS; ++i)
			{
				const GLES2LightState &light = state.lights[i];
				enabled[i] = light.bEnabled ? 1.0f : 0.0f;
				std::memcpy(&ambient[i * 4], light.ambient, 16);
				std::memcpy(&diffuse[i * 4], light.diffuse, 16);
				std::memcpy(&specular[i * 4], light.specular, 16);
			}
			glUniform1fv(loc[ProgramUniform_LightEnabled], GLES2DrawState::NUM_LIGHTS, enabled);
			glUniform4fv(loc[ProgramUniform_LightAmbient], GLES2DrawState::NUM_LIGHTS, ambient);
			glUniform4fv(loc[ProgramUniform_LightDiffuse], GLES2DrawState::NUM_LIGHTS, diffuse);
			glUniform4fv(loc[ProgramUniform_LightSpecular], GLES2DrawState::NUM_LIGHTS, specular);
		}
		if (program.Has(ProgramUniform_LightDir))
		{
			float dirs[GLES2DrawState::NUM_LIGHTS * 3];
			for (int i = 0; i < GLES2DrawState::NUM_LIGHTS; ++i)
				std::memcpy(&dirs[i * 3], state.lights[i].dir, 12);
			glUniform3fv(loc[ProgramUniform_LightDir], GLES2DrawState::NUM_LIGHTS, dirs);
		}
	}

	if (program.Has(ProgramUniform_TextureWidth))
	{
		const float fWidth = state.fTexture0Width;
		// A NaN on either side counts as a change.
		if (!program.bTextureWidthSent || !(program.fTextureWidth == fWidth))
		{
			program.fTextureWidth = fWidth;
			program.bTextureWidthSent = true;
			glUniform1f(loc[ProgramUniform_TextureWidth], fWidth);
		}
	}

	if (program.Has(ProgramUniform_Joints) && state.iBoneCount > 0 && program.iBoneCounter != state.iBoneCounter)
	{
		program.iBoneCounter = state.iBoneCounter;
		glUniform4fv(loc[ProgramUniform_Joints], state.iBoneCount * 3, state.bones);
	}
}

void ShaderProgramCache::ForgetContext()
{
	m_Programs.clear();
	m_iCurrentProgram = 0;
	m_bTexMatrixScaleGenericSet = false;
}

void ShaderProgramCache::DeletePrograms()
{
	for (auto &[key, program] : m_Programs)
	{
		if (program.name != 0)
			glDeleteProgram(program.name);
	}
	m_Programs.clear();
	m_iCurrentProgram = 0;
}
