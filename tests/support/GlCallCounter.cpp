#include "GlCallCounter.h"

#include <GL/glew.h>

#include <map>

namespace
{
	std::map<std::string, int> g_Counts;

	PFNGLUNIFORM1FPROC g_Uniform1f;
	PFNGLUNIFORM1IPROC g_Uniform1i;
	PFNGLUNIFORM1FVPROC g_Uniform1fv;
	PFNGLUNIFORM2FVPROC g_Uniform2fv;
	PFNGLUNIFORM3FVPROC g_Uniform3fv;
	PFNGLUNIFORM4FVPROC g_Uniform4fv;
	PFNGLUNIFORMMATRIX4FVPROC g_UniformMatrix4fv;
	PFNGLUSEPROGRAMPROC g_UseProgram;
	PFNGLCREATEPROGRAMPROC g_CreateProgram;

	void GLAPIENTRY Uniform1f(GLint l, GLfloat v)
	{
		++g_Counts["glUniform1f"];
		g_Uniform1f(l, v);
	}
	void GLAPIENTRY Uniform1i(GLint l, GLint v)
	{
		++g_Counts["glUniform1i"];
		g_Uniform1i(l, v);
	}
	void GLAPIENTRY Uniform1fv(GLint l, GLsizei n, const GLfloat *v)
	{
		++g_Counts["glUniform1fv"];
		g_Uniform1fv(l, n, v);
	}
	void GLAPIENTRY Uniform2fv(GLint l, GLsizei n, const GLfloat *v)
	{
		++g_Counts["glUniform2fv"];
		g_Uniform2fv(l, n, v);
	}
	void GLAPIENTRY Uniform3fv(GLint l, GLsizei n, const GLfloat *v)
	{
		++g_Counts["glUniform3fv"];
		g_Uniform3fv(l, n, v);
	}
	void GLAPIENTRY Uniform4fv(GLint l, GLsizei n, const GLfloat *v)
	{
		++g_Counts["glUniform4fv"];
		g_Uniform4fv(l, n, v);
	}
	void GLAPIENTRY UniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat *v)
	{
		++g_Counts["glUniformMatrix4fv"];
		g_UniformMatrix4fv(l, n, t, v);
	}
	void GLAPIENTRY CountedUseProgram(GLuint p)
	{
		++g_Counts["glUseProgram"];
		g_UseProgram(p);
	}
	GLuint GLAPIENTRY CountedCreateProgram()
	{
		++g_Counts["glCreateProgram"];
		return g_CreateProgram();
	}

	template <typename F> void Swap(F &glew, F &saved, F counting)
	{
		saved = glew;
		glew = counting;
	}
}

namespace TestSupport
{
	GlCallCounter::GlCallCounter()
	{
		g_Counts.clear();
		Swap(__glewUniform1f, g_Uniform1f, &Uniform1f);
		Swap(__glewUniform1i, g_Uniform1i, &Uniform1i);
		Swap(__glewUniform1fv, g_Uniform1fv, &Uniform1fv);
		Swap(__glewUniform2fv, g_Uniform2fv, &Uniform2fv);
		Swap(__glewUniform3fv, g_Uniform3fv, &Uniform3fv);
		Swap(__glewUniform4fv, g_Uniform4fv, &Uniform4fv);
		Swap(__glewUniformMatrix4fv, g_UniformMatrix4fv, &UniformMatrix4fv);
		Swap(__glewUseProgram, g_UseProgram, &CountedUseProgram);
		Swap(__glewCreateProgram, g_CreateProgram, &CountedCreateProgram);
	}

	GlCallCounter::~GlCallCounter()
	{
		__glewUniform1f = g_Uniform1f;
		__glewUniform1i = g_Uniform1i;
		__glewUniform1fv = g_Uniform1fv;
		__glewUniform2fv = g_Uniform2fv;
		__glewUniform3fv = g_Uniform3fv;
		__glewUniform4fv = g_Uniform4fv;
		__glewUniformMatrix4fv = g_UniformMatrix4fv;
		__glewUseProgram = g_UseProgram;
		__glewCreateProgram = g_CreateProgram;
	}

	int GlCallCounter::Uniforms() const
	{
		int total = 0;
		for (const auto &[name, count] : g_Counts)
		{
			if (name.rfind("glUniform", 0) == 0)
				total += count;
		}
		return total;
	}

	int GlCallCounter::Calls(const std::string &function) const
	{
		auto it = g_Counts.find(function);
		return it == g_Counts.end() ? 0 : it->second;
	}

	int GlCallCounter::UseProgram() const { return Calls("glUseProgram"); }
	int GlCallCounter::CreateProgram() const { return Calls("glCreateProgram"); }
	void GlCallCounter::Clear() { g_Counts.clear(); }
}
