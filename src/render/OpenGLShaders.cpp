#include "OpenGLShaders.h"

#include <GL/glew.h>

#include <algorithm>
#include <map>

#include "GlErrors.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageShader.h"

namespace
{
	const std::string SHADER_FOLDER = "Data/Shaders/GLSL/";

	// Program handles of the current GL context; 0 when absent.
	GLhandleARB g_hTextureMatrixScaling = 0;
	GLhandleARB g_hShell = 0;
	GLhandleARB g_hCel = 0;
	// Indexed by EffectMode; Normal has none, DistanceField its two-stage program.
	GLhandleARB g_hEffects[NUM_EffectMode] = {};
	GLint g_iTextureMatrixScaleAttribute = -1;

	// Remembered whether or not they could be applied; kept across contexts.
	EffectMode g_CurrentEffectMode = EffectMode_Normal;
	int g_iCurrentCelStage = 0;

	// Script shader id -> linked program; 0 records a failure.
	std::map<int, GLhandleARB> g_mapScriptPrograms;

	// Fragment programs, GLSL and shader objects: what selecting any program needs.
	bool ProgramsUsable()
	{
		return GLEW_ARB_fragment_program && GLEW_ARB_shading_language_100 && GLEW_ARB_shader_objects;
	}

	const char *StageName(unsigned int iShaderType)
	{
		return iShaderType == GL_FRAGMENT_SHADER_ARB ? "Fragment" : "Vertex";
	}

	void WarnUnsupported(unsigned int iShaderType)
	{
		LOG->LogWarning("%s shaders not supported by driver. Some effects will not be available.",
		                StageName(iShaderType));
	}

	// The fragment shader compiled with a vertex shader into one program.
	std::string PartnerOf(const std::string &sPath)
	{
		static const std::map<std::string, std::string> partners = {
			{SHADER_FOLDER + "Cel.vert", SHADER_FOLDER + "Cel.frag"},
			{SHADER_FOLDER + "Shell.vert", SHADER_FOLDER + "Shell.frag"},
			{SHADER_FOLDER + "Distance field.vert", SHADER_FOLDER + "Distance field.frag"},
		};
		const auto it = partners.find(sPath);
		return it == partners.end() ? std::string() : it->second;
	}

	GLint ObjectParameter(GLhandleARB hObject, GLenum name)
	{
		GLint i = 0;
		glGetObjectParameterivARB(hObject, name, &i);
		return i;
	}

	void SetIntUniform(GLhandleARB hProgram, const char *sName, int iValue)
	{
		glUniform1iARB(glGetUniformLocationARB(hProgram, sName), iValue);
	}

	// Checks the probe of the scaling program's attribute; drops the program
	// when the driver cannot feed it.
	void ProbeTextureMatrixScaling()
	{
		g_iTextureMatrixScaleAttribute = -1;
		if (g_hTextureMatrixScaling == 0)
			return;

		ClearGlErrors();
		const GLint iLocation = glGetAttribLocationARB(g_hTextureMatrixScaling, "TextureMatrixScale");
		bool bDrop = false;
		if (iLocation == -1)
		{
			LOG->LogTrace("Scaling shader link failed: couldn't bind attribute \"%s\"", "TextureMatrixScale");
			bDrop = true;
		}
		else
		{
			AssertNoGlError();
			glVertexAttrib2fARB(iLocation, 1, 1);
			const GLenum err = glGetError();
			if (err == GL_INVALID_OPERATION)
			{
				LOG->LogTrace("Scaling shader failed: glVertexAttrib2fARB returned GL_INVALID_OPERATION");
				bDrop = true;
			}
			else if (err != GL_NO_ERROR)
			{
				FAIL_M(GlEnumName(err));
			}
		}

		if (bDrop)
		{
			glDeleteObjectARB(g_hTextureMatrixScaling);
			g_hTextureMatrixScaling = 0;
			return;
		}
		g_iTextureMatrixScaleAttribute = iLocation;
	}
}

void InitShaders()
{
	struct Entry
	{
		GLhandleARB *pHandle;
		const char *sFile;
	};
	const Entry vertexPrograms[] = {
		{&g_hTextureMatrixScaling, "Texture matrix scaling.vert"},
		{&g_hShell, "Shell.vert"},
		{&g_hCel, "Cel.vert"},
		{&g_hEffects[EffectMode_DistanceField], "Distance field.vert"},
	};
	const Entry fragmentPrograms[] = {
		{&g_hEffects[EffectMode_Unpremultiply], "Unpremultiply.frag"},
		{&g_hEffects[EffectMode_ColorBurn], "Color burn.frag"},
		{&g_hEffects[EffectMode_ColorDodge], "Color dodge.frag"},
		{&g_hEffects[EffectMode_VividLight], "Vivid light.frag"},
		{&g_hEffects[EffectMode_HardMix], "Hard mix.frag"},
		{&g_hEffects[EffectMode_Overlay], "Overlay.frag"},
		{&g_hEffects[EffectMode_Screen], "Screen.frag"},
		{&g_hEffects[EffectMode_YUYV422], "YUYV422.frag"},
		{&g_hEffects[EffectMode_CompositeAlpha], "Alpha composite.frag"},
		{&g_hEffects[EffectMode_LifeBar], "Life bar.frag"},
	};

	// The handles of an earlier context died with it.
	for (const Entry &e : vertexPrograms)
		*e.pHandle = LoadShaderProgram(GL_VERTEX_SHADER_ARB, SHADER_FOLDER + e.sFile, {});
	for (const Entry &e : fragmentPrograms)
		*e.pHandle = LoadShaderProgram(GL_FRAGMENT_SHADER_ARB, SHADER_FOLDER + e.sFile, {});

	ProbeTextureMatrixScaling();
	g_mapScriptPrograms.clear();
}

GLShaderHandle LoadShaderProgram(unsigned int iShaderType, const std::string &sPath, std::vector<std::string> asDefines)
{
	if (!GLEW_ARB_shading_language_100 || !GLEW_ARB_shader_objects)
	{
		WarnUnsupported(iShaderType);
		return 0;
	}
	const bool bStageSupported = iShaderType == GL_FRAGMENT_SHADER_ARB ? GLEW_VERSION_2_0 : GLEW_ARB_vertex_shader;
	if (!bStageSupported)
	{
		WarnUnsupported(iShaderType);
		return 0;
	}

	// A partner that fails to compile is left out: the program links from
	// the main shader alone.
	GLhandleARB hPartner = 0;
	const std::string sPartner = PartnerOf(sPath);
	if (!sPartner.empty())
		hPartner = CompileShaderFile(GL_FRAGMENT_SHADER_ARB, sPartner, asDefines);

	const GLhandleARB hShader = CompileShaderFile(iShaderType, sPath, asDefines);
	if (hShader == 0)
	{
		if (hPartner != 0)
			glDeleteObjectARB(hPartner);
		return 0;
	}

	// Attached objects live until the program goes.
	const GLhandleARB hProgram = glCreateProgramObjectARB();
	glAttachObjectARB(hProgram, hShader);
	if (hPartner != 0)
	{
		glAttachObjectARB(hProgram, hPartner);
		glDeleteObjectARB(hPartner);
	}
	glDeleteObjectARB(hShader);
	glLinkProgramARB(hProgram);

	if (ObjectParameter(hProgram, GL_OBJECT_LINK_STATUS_ARB) == 0)
	{
		LOG->LogWarning("Error linking shader %s: %s", sPath.c_str(), GetShaderInfoLog(hProgram).c_str());
		glDeleteObjectARB(hProgram);
		return 0;
	}
	return hProgram;
}

GLShaderHandle CompileShaderFile(unsigned int iShaderType, const std::string &sPath, std::vector<std::string> asDefines)
{
	if (iShaderType == GL_FRAGMENT_SHADER_ARB && !GLEW_VERSION_2_0)
	{
		WarnUnsupported(iShaderType);
		return 0;
	}

	std::string sText;
	{
		RageFile file;
		if (!file.Open(sPath, ModeRead) || file.Read(sText, file.GetFileSize()) == -1)
		{
			LOG->LogWarning("Error compiling shader %s: %s", sPath.c_str(), file.GetError().c_str());
			return 0;
		}
	}

	LOG->LogTrace("Compiling shader %s", sPath.c_str());

	std::vector<std::string> asPieces;
	for (const std::string &sDefine : asDefines)
		asPieces.push_back("#define " + sDefine + "\n");
	// Compiler messages count lines from the file's first line.
	asPieces.push_back("#line 1\n");
	asPieces.push_back(sText);

	std::vector<const GLcharARB *> apSources;
	std::vector<GLint> aiLengths;
	for (const std::string &s : asPieces)
	{
		apSources.push_back(s.c_str());
		aiLengths.push_back(static_cast<GLint>(s.size()));
	}

	const GLhandleARB hShader = glCreateShaderObjectARB(iShaderType);
	glShaderSourceARB(hShader, static_cast<GLsizei>(apSources.size()), apSources.data(), aiLengths.data());
	glCompileShaderARB(hShader);

	const std::string sLog = GetShaderInfoLog(hShader);
	if (ObjectParameter(hShader, GL_OBJECT_COMPILE_STATUS_ARB) == 0)
	{
		LOG->LogWarning("Error compiling shader %s:\n%s", sPath.c_str(), sLog.c_str());
		glDeleteObjectARB(hShader);
		return 0;
	}
	if (!sLog.empty())
		LOG->LogTrace("Messages compiling shader %s:\n%s", sPath.c_str(), sLog.c_str());
	return hShader;
}

std::string GetShaderInfoLog(GLShaderHandle hObject)
{
	const GLint iLength = ObjectParameter(hObject, GL_OBJECT_INFO_LOG_LENGTH_ARB);
	if (iLength <= 0)
		return std::string();

	std::string sLog(static_cast<size_t>(iLength), '\0');
	GLsizei iWritten = 0;
	glGetInfoLogARB(hObject, iLength, &iWritten, sLog.data());
	sLog.resize(static_cast<size_t>(std::max<GLsizei>(iWritten, 0)));
	const size_t iEnd = sLog.find_last_not_of("\r\n\t ");
	sLog.erase(iEnd == std::string::npos ? 0 : iEnd + 1);
	return sLog;
}

GLShaderHandle GetScriptShaderProgram(const RageShader &shader)
{
	const auto it = g_mapScriptPrograms.find(shader.GetId());
	if (it != g_mapScriptPrograms.end())
		return it->second;
	// A shader that fails is not tried again in this context.
	g_mapScriptPrograms[shader.GetId()] = 0;

	const std::string sSource =
		"#define lowp\n#define mediump\n#define highp\n"
		"uniform sampler2D qv_Texture;\n"
		"#define qv_Color gl_Color\n"
		"#define qv_TexCoord (gl_TexCoord[0].xy)\n"
		"#line 1\n" +
		shader.GetSource() + "\nvoid main() { gl_FragColor = Shade(); }\n";
	const GLcharARB *pSource = sSource.c_str();

	const GLhandleARB hShader = glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
	glShaderSourceARB(hShader, 1, &pSource, nullptr);
	glCompileShaderARB(hShader);
	if (ObjectParameter(hShader, GL_OBJECT_COMPILE_STATUS_ARB) == 0)
	{
		LOG->LogWarning("The shader %s didn't compile; what it's on draws without it:\n%s", shader.GetPath().c_str(),
		                GetShaderInfoLog(hShader).c_str());
		glDeleteObjectARB(hShader);
		return 0;
	}

	const GLhandleARB hProgram = glCreateProgramObjectARB();
	glAttachObjectARB(hProgram, hShader);
	glDeleteObjectARB(hShader);
	glLinkProgramARB(hProgram);
	if (ObjectParameter(hProgram, GL_OBJECT_LINK_STATUS_ARB) == 0)
	{
		LOG->LogWarning("The shader %s didn't link; what it's on draws without it:\n%s", shader.GetPath().c_str(),
		                GetShaderInfoLog(hProgram).c_str());
		glDeleteObjectARB(hProgram);
		return 0;
	}

	glUseProgramObjectARB(hProgram);
	SetIntUniform(hProgram, "qv_Texture", 0);
	g_mapScriptPrograms[shader.GetId()] = hProgram;
	return hProgram;
}

void ApplyEffectMode(EffectMode mode, const RageShader *pCurrentShader)
{
	g_CurrentEffectMode = mode;
	if (pCurrentShader != nullptr || !ProgramsUsable())
		return;

	const bool bHasProgram = mode > EffectMode_Normal && mode < NUM_EffectMode;
	const GLhandleARB hProgram = bHasProgram ? g_hEffects[mode] : 0;

	ClearGlErrors();
	glUseProgramObjectARB(hProgram);
	if (hProgram == 0)
		return;

	SetIntUniform(hProgram, "Texture1", 0);
	SetIntUniform(hProgram, "Texture2", 1);
	if (mode == EffectMode_YUYV422)
	{
		// The texture must be set before the effect mode.
		GLint iWidth = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &iWidth);
		SetIntUniform(hProgram, "TextureWidth", iWidth);
	}
	AssertNoGlError();
}

void ApplyCelShaded(int iStage, const RageShader *pCurrentShader)
{
	g_iCurrentCelStage = iStage;
	if (pCurrentShader != nullptr || !ProgramsUsable())
		return;
	glUseProgramObjectARB(iStage == 1 ? g_hShell : iStage == 2 ? g_hCel : 0);
}

void ApplyScriptShader(const RageShader *pShader)
{
	if (pShader == nullptr)
	{
		if (g_iCurrentCelStage != 0)
			ApplyCelShaded(g_iCurrentCelStage, nullptr);
		else
			ApplyEffectMode(g_CurrentEffectMode, nullptr);
		return;
	}

	const GLhandleARB hProgram = GetScriptShaderProgram(*pShader);
	glUseProgramObjectARB(hProgram);
	// A shader that failed draws with the fixed-function pipeline.
	if (hProgram == 0)
		return;

	for (const auto &[sName, uniform] : pShader->GetUniforms())
	{
		const GLint iLocation = glGetUniformLocationARB(hProgram, sName.c_str());
		switch (uniform.count)
		{
		case 1: glUniform1fvARB(iLocation, 1, uniform.values); break;
		case 2: glUniform2fvARB(iLocation, 1, uniform.values); break;
		case 3: glUniform3fvARB(iLocation, 1, uniform.values); break;
		default: glUniform4fvARB(iLocation, 1, uniform.values); break;
		}
	}
}

bool IsGLEffectModeSupported(EffectMode mode)
{
	if (mode == EffectMode_Normal)
		return true;
	if (mode < EffectMode_Normal || mode >= NUM_EffectMode)
		return false;
	return g_hEffects[mode] != 0;
}

bool GLSupportsShaders()
{
	return ProgramsUsable() && GLEW_VERSION_2_0;
}

bool GLSupportsPerVertexTextureScale()
{
	return glGenBuffersARB != nullptr && g_hTextureMatrixScaling != 0;
}

GLShaderHandle GetTextureMatrixScalingProgram()
{
	return g_hTextureMatrixScaling;
}

int GetTextureMatrixScaleAttribute()
{
	return g_iTextureMatrixScaleAttribute;
}
