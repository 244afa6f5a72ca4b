#pragma once
// A script's fragment shader: a file defining `vec4 Shade()`, with named
// float uniforms set from Lua. Renderers compile the source themselves when
// the shader is in use. Shaders live until the program exits, so actors and
// Lua may hold plain pointers to them.

#include <map>
#include <string>

struct lua_State;

class RageShader
{
public:
	static constexpr int MAX_SHADERS = 255;

	struct Uniform
	{
		float values[4] = {};
		int count = 1;
	};

	// The shader of the path: the same object for an unchanged file, a new
	// one for a new path or a changed file. None, with the error text, when
	// the file cannot be read or the list is full.
	static RageShader *Load(const std::string &sPath, std::string &sErrorOut);

	// Enters or replaces the uniform with count (1..4) components.
	void SetUniform(const std::string &sName, const float *values, int count);

	int GetId() const { return m_iId; }
	const std::string &GetPath() const { return m_sPath; }
	const std::string &GetSource() const { return m_sSource; }
	const std::map<std::string, Uniform> &GetUniforms() const { return m_Uniforms; }
	// Raised on every uniform set.
	int GetGeneration() const { return m_iGeneration; }

	void PushSelf(lua_State *L);

	RageShader(const RageShader &) = delete;
	RageShader &operator=(const RageShader &) = delete;

private:
	RageShader(int iId, const std::string &sPath, const std::string &sSource);

	int m_iId;
	std::string m_sPath;
	std::string m_sSource;
	std::map<std::string, Uniform> m_Uniforms;
	int m_iGeneration = 0;
};
