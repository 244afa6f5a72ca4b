#pragma once
// Counts the program and uniform calls code makes through GLEW, by swapping
// GLEW's entry points for counting ones while the object lives. Install it
// after GLEW was initialised on the current context.

#include <string>

namespace TestSupport
{
	class GlCallCounter
	{
	public:
		GlCallCounter();
		~GlCallCounter();
		GlCallCounter(const GlCallCounter &) = delete;
		GlCallCounter &operator=(const GlCallCounter &) = delete;

		// Every glUniform* call (matrices, vectors, scalars, samplers).
		int Uniforms() const;
		// glUniform* calls of one kind, such as "glUniformMatrix4fv".
		int Calls(const std::string &function) const;
		int UseProgram() const;
		int CreateProgram() const;
		void Clear();
	};
}
