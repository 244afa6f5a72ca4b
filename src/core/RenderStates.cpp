#include "RenderStates.h"

#include "RageColor.h"

static const char *CullModeNames[] = {"Back", "Front", "None"};
static const char *BlendModeNames[] = {"Normal",        "Add",           "Subtract",         "Modulate",
                                       "CopySrc",       "AlphaMask",     "AlphaKnockOut",    "AlphaMultiply",
                                       "WeightedMultiply", "InvertDest", "NoEffect"};
static const char *TextureModeNames[] = {"Modulate", "Glow", "Add"};
static const char *EffectModeNames[] = {"Normal",  "Unpremultiply", "ColorBurn",     "ColorDodge",
                                        "VividLight", "HardMix",    "Overlay",       "Screen",
                                        "YUYV422", "DistanceField", "CompositeAlpha", "LifeBar"};
static const char *ZTestModeNames[] = {"Off", "WriteOnPass", "WriteOnFail"};
static const char *TextGlowModeNames[] = {"Inner", "Stroke", "Both"};

// The Lua tables are registered in this order, then "color" and "lerp_color".
XToString(CullMode);
LuaXType(CullMode);
XToString(BlendMode);
LuaXType(BlendMode);
XToString(TextureMode);
LuaXType(TextureMode);
XToString(EffectMode);
LuaXType(EffectMode);
XToString(ZTestMode);
LuaXType(ZTestMode);
XToString(TextGlowMode);
LuaXType(TextGlowMode);

StringToX(BlendMode);

bool BlendModeFromString(const std::string &text, BlendMode &value)
{
	value = StringToBlendMode(text);
	return value != BlendMode_Invalid;
}

namespace
{
	void RegisterColorFunctions(lua_State *L)
	{
		lua_register(L, "color", LuaColor);
		lua_register(L, "lerp_color", LuaLerpColor);
	}
}
REGISTER_WITH_LUA_FUNCTION(RegisterColorFunctions)
