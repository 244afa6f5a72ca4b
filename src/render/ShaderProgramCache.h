#pragma once
// The OpenGL ES 2 renderer's programs: built on first use from the two
// built-in stage sources specialised by the key's #define lines (or, for a
// script shader, its wrapped Shade function), cached per key for the life of
// the GL context, failures included. Before every draw, PrepareDraw picks the
// program of the recorded state, makes it current and sends only the
// uniforms that changed since that program last drew.
//
// Every call needs the renderer's GL context current; the object itself holds
// names of that one context.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "ShaderProgram.h"

class RageDisplay;
class RageShader;
struct GLES2DrawState;

class ShaderProgramCache
{
public:
	// Fixed attribute locations, bound before linking.
	enum Attribute
	{
		Attribute_Position,      // vec3
		Attribute_Normal,        // vec3
		Attribute_Color,         // vec4 from bytes stored blue, green, red, alpha
		Attribute_TexCoord,      // vec2
		Attribute_TexMatrixScale, // vec2
		Attribute_Joints,        // vec4 of joint indices
		Attribute_Weights,       // vec4
		NUM_Attribute
	};

	ShaderProgramCache() = default;
	ShaderProgramCache(const ShaderProgramCache &) = delete;
	ShaderProgramCache &operator=(const ShaderProgramCache &) = delete;
	// Deletes nothing in GL: the renderer calls DeletePrograms while its
	// context is still current.
	~ShaderProgramCache() = default;

	// Called right before each GL draw call. Streamed sprites pass (true,
	// false, false); model meshes (false, mesh needs texture-matrix scale,
	// mesh drawn skinned). When no usable program exists it changes nothing
	// and the draw goes ahead with whatever program is current.
	void PrepareDraw(const GLES2DrawState &state, const RageDisplay &display, bool bVertexColors,
	                 bool bTexMatrixScale, bool bSkinned);

	// The program of the key, built on first use.
	ShaderProgram &GetProgram(uint32_t key);

	// Stage is GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. A compiled shader name,
	// or 0 after logging the failure.
	static unsigned CompileShader(unsigned stage, const std::string &sDefines, const std::string &sSource);
	// The information log of a program or shader; empty when it holds nothing.
	static std::string GetInfoLog(unsigned object, bool bProgram);
	// The fragment source of a script shader: its text between the fixed
	// prefix and the entry point.
	static std::string WrapScriptShader(const std::string &sShadeSource);

	// After a draw that fed attribute 4 from an array: the next PrepareDraw
	// sets its generic value back to (1, 1).
	void TexMatrixScaleArrayUsed() { m_bTexMatrixScaleGenericSet = false; }

	// A new GL context: forgets every program without deleting (the names
	// belonged to the old context).
	void ForgetContext();
	// Deletes every built program; the context must be current.
	void DeletePrograms();

	// The program made current by the last PrepareDraw, 0 for none.
	unsigned GetCurrentProgram() const { return m_iCurrentProgram; }
	size_t GetNumCachedPrograms() const { return m_Programs.size(); }

private:
	void UseProgram(unsigned name);
	void BuildProgram(uint32_t key, ShaderProgram &program);
	void SendScriptUniforms(ShaderProgram &program, const RageShader &shader);
	void SendBuiltInUniforms(ShaderProgram &program, const GLES2DrawState &state, const RageDisplay &display);

	std::unordered_map<uint32_t, ShaderProgram> m_Programs;
	unsigned m_iCurrentProgram = 0;
	// The last script shader seen for each id.
	std::unordered_map<int, RageShader *> m_ScriptShaders;
	bool m_bTexMatrixScaleGenericSet = false;
};
