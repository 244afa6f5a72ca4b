#pragma once
// The render-state enumerations shared by the renderer, actors and scripts,
// with their names and Lua tables (global X holds "X_Value" names; the reverse
// table hangs in its metatable). The renderer and actors give them meaning.

#include "EnumHelper.h"

#include <string>

struct lua_State;

enum CullMode
{
	CullMode_Back,
	CullMode_Front,
	CullMode_None,
	NUM_CullMode,
	CullMode_Invalid
};

enum BlendMode
{
	BlendMode_Normal,
	BlendMode_Add,
	BlendMode_Subtract,
	BlendMode_Modulate,
	BlendMode_CopySrc,
	BlendMode_AlphaMask,
	BlendMode_AlphaKnockOut,
	BlendMode_AlphaMultiply,
	BlendMode_WeightedMultiply,
	BlendMode_InvertDest,
	BlendMode_NoEffect,
	NUM_BlendMode,
	BlendMode_Invalid
};

// How a texture unit combines with the vertex colour.
enum TextureMode
{
	TextureMode_Modulate,
	TextureMode_Glow,
	TextureMode_Add,
	NUM_TextureMode,
	TextureMode_Invalid
};

// The shader effect a draw runs.
enum EffectMode : int
{
	EffectMode_Normal,
	EffectMode_Unpremultiply,
	EffectMode_ColorBurn,
	EffectMode_ColorDodge,
	EffectMode_VividLight,
	EffectMode_HardMix,
	EffectMode_Overlay,
	EffectMode_Screen,
	EffectMode_YUYV422,
	EffectMode_DistanceField,
	EffectMode_CompositeAlpha,
	EffectMode_LifeBar,
	NUM_EffectMode,
	EffectMode_Invalid
};

enum ZTestMode
{
	ZTestMode_Off,
	ZTestMode_WriteOnPass,
	ZTestMode_WriteOnFail,
	NUM_ZTestMode,
	ZTestMode_Invalid
};

// Which part of a glyph the glow colours.
enum TextGlowMode
{
	TextGlowMode_Inner,
	TextGlowMode_Stroke,
	TextGlowMode_Both,
	NUM_TextGlowMode,
	TextGlowMode_Invalid
};

// For each enumeration X: XToString (the invalid value gives ""), its Lua
// push (nil for the invalid value) and read (nil or none give the invalid
// value and false; an unknown value raises "Expected X; got ...").
#define RENDER_STATE_ENUM(X)                                                   \
	const std::string &X##ToString(X value);                               \
	LuaDeclareType(X);                                                     \
	inline void LuaPushEnum(lua_State *L, X value) { Enum::Push<X>(L, value); } \
	inline bool LuaReadEnum(lua_State *L, X &value, int index) { return Enum::Check<X>(L, index, value); }

RENDER_STATE_ENUM(CullMode)
RENDER_STATE_ENUM(BlendMode)
RENDER_STATE_ENUM(TextureMode)
RENDER_STATE_ENUM(EffectMode)
RENDER_STATE_ENUM(ZTestMode)
RENDER_STATE_ENUM(TextGlowMode)
#undef RENDER_STATE_ENUM

// The first value whose name equals the text ignoring case; BlendMode_Invalid otherwise.
BlendMode StringToBlendMode(const std::string &text);
// Stores StringToBlendMode of the text; true when it is a valid value.
bool BlendModeFromString(const std::string &text, BlendMode &value);
