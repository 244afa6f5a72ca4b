#pragma once
// The 32-bit key of an OpenGL ES 2 program: every piece of recorded state that
// changes the program's code, and the #define lines that specialise the two
// built-in stage sources for it.
//
//   bit 0      texture on unit 0            bits 1-2   its combine mode
//   bit 3      texture on unit 1            bits 4-5   its combine mode
//   bit 6      alpha test                   bit 7      vertex colours
//   bit 8      lighting                     bits 9-10  sphere mapping, units 0/1
//   bit 11     per-vertex texture-matrix scale
//   bits 12-15 EffectMode                   bits 16-17 cel mode (1 shell, 2 cel)
//   bit 18     skinned vertices             bits 19-26 script shader id

#include <cstdint>
#include <string>

struct GLES2DrawState;

namespace ShaderProgramKey
{
constexpr uint32_t Texture0 = 1u << 0;
constexpr int Texture0ModeShift = 1;
constexpr uint32_t Texture1 = 1u << 3;
constexpr int Texture1ModeShift = 4;
constexpr uint32_t AlphaTest = 1u << 6;
constexpr uint32_t VertexColors = 1u << 7;
constexpr uint32_t Lighting = 1u << 8;
constexpr uint32_t SphereMap0 = 1u << 9;
constexpr uint32_t SphereMap1 = 1u << 10;
constexpr uint32_t TexMatrixScale = 1u << 11;
constexpr int EffectShift = 12;
constexpr uint32_t EffectMask = 0xFu << EffectShift;
constexpr int CelShift = 16;
constexpr uint32_t CelMask = 0x3u << CelShift;
constexpr uint32_t Skinned = 1u << 18;
constexpr int ShaderIdShift = 19;
constexpr uint32_t ShaderIdMask = 0xFFu << ShaderIdShift;

// Combine modes of bits 1-2 and 4-5.
constexpr uint32_t CombineModulate = 0;
constexpr uint32_t CombineAdd = 1;
constexpr uint32_t CombineGlow = 2;

// Bits a script shader keeps of the built-in key.
constexpr uint32_t ScriptShaderKeeps = VertexColors | Lighting | SphereMap0 | TexMatrixScale | Skinned;
// Bits of the program a failed one falls back to: unit 0 modulated, alpha test, vertex colours.
constexpr uint32_t FallbackKeeps = Texture0 | AlphaTest | VertexColors;

constexpr int MAX_JOINTS = 64;

// The key of the recorded state without its script shader.
uint32_t FromState(const GLES2DrawState &state, bool bVertexColors, bool bTexMatrixScale, bool bSkinned);
// The key of a script shader drawn over the state's key.
uint32_t WithScriptShader(uint32_t builtInKey, int iShaderId);
// The key drawn when the program of a key could not be built; takes the key
// without its script shader.
inline uint32_t Fallback(uint32_t builtInKey) { return builtInKey & FallbackKeeps; }
inline int ScriptShaderId(uint32_t key) { return int((key & ShaderIdMask) >> ShaderIdShift); }

// The #define lines of the key, in a fixed order.
std::string Defines(uint32_t key);
} // namespace ShaderProgramKey
