#include "CoreLuaFixture.h"
#include "RageColor.h"
#include "RenderStates.h"

#include <gtest/gtest.h>

TEST(RenderStates, NamesAndParsing)
{
	EXPECT_EQ(CullModeToString(CullMode_Back), "Back");
	EXPECT_EQ(EffectModeToString(EffectMode_LifeBar), "LifeBar");
	EXPECT_EQ(TextGlowModeToString(TextGlowMode_Invalid), "");
	EXPECT_EQ(TextureMode_Add, 2);
	EXPECT_EQ(BlendMode_Add, 1);

	EXPECT_EQ(StringToBlendMode("weightedmultiply"), BlendMode_WeightedMultiply);
	EXPECT_EQ(StringToBlendMode("NoEffect "), BlendMode_Invalid);
	BlendMode mode;
	EXPECT_TRUE(BlendModeFromString("ADD", mode));
	EXPECT_EQ(mode, BlendMode_Add);
	EXPECT_FALSE(BlendModeFromString("BlendMode_Add", mode));
	EXPECT_EQ(mode, BlendMode_Invalid);
}

using RenderStatesLua = CoreLua;

TEST_F(RenderStatesLua, EnumerationTables)
{
	EXPECT_EQ(Run("return table.concat(CullMode, ',')"), "CullMode_Back,CullMode_Front,CullMode_None");
	EXPECT_EQ(Run("return BlendMode[11] .. ' ' .. EffectMode[12]"), "BlendMode_NoEffect EffectMode_LifeBar");
	EXPECT_EQ(Run("return getmetatable(CullMode).reverse['front']"), "1");
	EXPECT_EQ(Run("return getmetatable(CullMode).reverse['CullMode_None']"), "2");
	EXPECT_EQ(Run("return CullMode_ == nil and CullMode_Back == nil"), "true");
}

TEST_F(RenderStatesLua, ReadAndPush)
{
	lua_State *L = LUA->Get();
	const struct
	{
		const char *code;
		bool valid;
		CullMode value;
	} reads[] = {
		{"return 'CullMode_Front'", true, CullMode_Front},
		{"return 'front'", true, CullMode_Front},
		{"return 'FRONT'", true, CullMode_Front},
		{"return 1", true, CullMode_Front},
		{"return nil", false, CullMode_Invalid},
	};
	for (const auto &r : reads)
	{
		luaL_dostring(L, r.code);
		CullMode value = CullMode_Back;
		EXPECT_EQ(LuaReadEnum(L, value, 1), r.valid) << r.code;
		EXPECT_EQ(value, r.value) << r.code;
		lua_settop(L, 0);
	}

	LuaPushEnum(L, BlendMode_Invalid);
	EXPECT_TRUE(lua_isnil(L, -1));
	LuaPushEnum(L, BlendMode_Modulate);
	EXPECT_STREQ(lua_tostring(L, -1), "BlendMode_Modulate");
	// Unknown names raise the enumeration's error in the calling script.
	lua_register(L, "read_cull", [](lua_State *L) {
		CullMode value;
		LuaReadEnum(L, value, 1);
		lua_pushinteger(L, value);
		return 1;
	});
	lua_settop(L, 0);
	LUA->Release(L);
	EXPECT_TRUE(EndsWith(Run("return read_cull('CullMode_front')"), "Expected CullMode; got \"CullMode_front\""));
	EXPECT_TRUE(EndsWith(Run("return read_cull('Sideways')"), "Expected CullMode; got \"Sideways\""));
	EXPECT_EQ(Run("return read_cull('none')"), "2");
}

TEST_F(RenderStatesLua, ColorGlobals)
{
	const std::pair<const char *, const char *> colors[] = {
		{"'1,0,0'", "1 0 0 1"},
		{"'1, 0, 0'", "1 0 0 1"},
		{"'1 ,0,0'", "1 1 1 1"},
		{"'#000'", "1 1 1 1"},
		{"'#ff0000'", "1 0 0 1"},
		{"'red'", "1 1 1 1"},
		{"''", "1 1 1 1"},
		{"'0.5,0.5,0.5,0.5'", "0.5 0.5 0.5 0.5"},
	};
	for (const auto &[arg, result] : colors)
		EXPECT_EQ(Run(std::string("return table.concat(color(") + arg + "), ' ')"), result) << arg;
	EXPECT_EQ(Run("local c = color('#FF000080') return math.abs(c[4] - 128/255) < 1e-7 and c[1] == 1 and c[3] == 0"), "true");
	EXPECT_NE(Run("return color({})").find("string expected, got table"), std::string::npos);

	EXPECT_EQ(Run("return table.concat(lerp_color(0.5, {0, 0, 0, 0}, {1, 1, 1, 1}), ' ')"), "0.5 0.5 0.5 0.5");
	EXPECT_EQ(Run("return table.concat(lerp_color(2, {0, 0, 0, 1}, {1, 0, 0, 1}), ' ')"), "2 0 0 1");
	EXPECT_EQ(Run("return table.concat(lerp_color(0.5, nil, {1, 1, 1, 1}), ' ')"), "0.5 0.5 0.5 0.5");
	EXPECT_NE(Run("return lerp_color('x', {}, {})").find("number expected"), std::string::npos);
}

TEST_F(RenderStatesLua, ColorTablesFromTheStack)
{
	lua_State *L = LUA->Get();
	luaL_dostring(L, "return {1, '0.5'}");
	RageColor color(9, 9, 9, 9);
	color.FromTable(L, -1);
	EXPECT_EQ(color, RageColor(1, 0.5f, 0, 0));
	lua_settop(L, 0);

	lua_pushnumber(L, 0.1);
	lua_pushnumber(L, 0.2);
	lua_pushnumber(L, 0.3);
	lua_pushnumber(L, 0.4);
	color.FromStack(L, 1);
	EXPECT_EQ(color, RageColor(0.1f, 0.2f, 0.3f, 0.4f));
	lua_settop(L, 0);

	lua_pushnumber(L, 1);
	EXPECT_TRUE(LuaReadRageColor(L, color, 1));
	EXPECT_EQ(color, RageColor(0.1f, 0.2f, 0.3f, 0.4f));
	lua_settop(L, 0);

	LuaPushRageColor(L, RageColor(0.25f, 0.5f, 0.75f, 1));
	lua_rawgeti(L, -1, 3);
	EXPECT_EQ(lua_tonumber(L, -1), 0.75);
	lua_settop(L, 0);
	LUA->Release(L);
}

TEST(RenderStatesDeathTest, CountHasNoName)
{
	EXPECT_DEATH(CullModeToString(NUM_CullMode), "Value 3 cannot be a string with value 3! Enum hint: Back");
}
