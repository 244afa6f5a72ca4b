#include "PrefsFixture.h"

#include "GamePreferences.h"
#include "XNode.h"

namespace
{
	// Sets the preference from the Lua value of an expression, inside a
	// protected call; "" or the Lua error.
	std::string SetFromLua(IPreference &preference, const std::string &expression)
	{
		lua_State *L = LUA->Get();
		std::string error;
		LuaRunScriptForValue(L, "return " + expression, "test", error, false);
		static IPreference *s_pPreference;
		s_pPreference = &preference;
		lua_pushcfunction(L, [](lua_State *L) {
			s_pPreference->SetFromStack(L);
			return 0;
		});
		lua_insert(L, -2);
		if (lua_pcall(L, 1, 0, 0) != 0)
			error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error)";
		lua_settop(L, 0);
		LUA->Release(L);
		return error;
	}

	std::string PushToLua(const IPreference &preference)
	{
		lua_State *L = LUA->Get();
		preference.PushValue(L);
		std::string text = lua_isnil(L, -1) ? "nil" : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
											 : lua_tostring(L, -1);
		lua_pop(L, 1);
		LUA->Release(L);
		return text;
	}
}

TEST_F(PrefsTest, EnumeratedPreferencesReadTheirNamesInAnyCase)
{
	Preference<SyncOffset> sync("TestSyncOffset", SyncOffset_UTR);
	Preference<BackgroundFitMode> fit("TestFitMode", BackgroundFitMode_CoverPreserve);
	Preference<AttractSoundFrequency> attract("TestAttract", AttractSoundFrequency_EveryTime);
	Preference<TapNoteScore> tns("TestTns", TNS_W3);
	Preference<unsigned> count("TestCount", 1000);
	struct Case
	{
		IPreference &preference;
		const char *text;
		const char *written;
	};
	const Case cases[] = {
		{sync, "utr", "UTR"},
		{sync, "null", "NULL"},
		{fit, "Stretch", "CoverPreserve"},
		{fit, "fitinsideavoidletter", "FitInsideAvoidLetter"},
		{fit, " FitInside", "CoverPreserve"},
		{fit, "BackgroundFitMode_FitInside", "CoverPreserve"},
		{attract, "Every5Times", "Every5Times"},
		{attract, "Every6Times", "EveryTime"},
		{tns, "W2", "W2"},
		{tns, "w2", "W3"}, // judgments match in their exact case only
		{count, "12 songs", "12"},
		{count, "many", "1000"},
		{count, "-1", "4294967295"},
	};
	for (const Case &c : cases)
	{
		c.preference.FromString(c.text);
		EXPECT_EQ(c.preference.ToString(), c.written) << c.preference.GetName() << " from '" << c.text << "'";
	}

	EXPECT_FALSE(fit.SetDefaultFromString("Stretch"));
	fit.LoadDefault();
	EXPECT_EQ(fit.Get(), BackgroundFitMode_CoverPreserve);
}

TEST_F(PrefsTest, EnumeratedPreferencesTakeLuaFormsNamesAndNumbers)
{
	Preference<AllowW1> allow("TestAllowW1", AllowW1_Everywhere);
	for (const char *value : {"'AllowW1_CoursesOnly'", "'coursesONLY'", "1"})
	{
		allow.Set(AllowW1_Everywhere);
		EXPECT_EQ(SetFromLua(allow, value), "") << value;
		EXPECT_EQ(allow.Get(), AllowW1_CoursesOnly) << value;
	}
	EXPECT_NE(SetFromLua(allow, "3").find("Expected AllowW1; got \"3\""), std::string::npos);
	EXPECT_NE(SetFromLua(allow, "{}").find("Expected AllowW1; got table"), std::string::npos);
	EXPECT_EQ(allow.Get(), AllowW1_CoursesOnly);
	EXPECT_EQ(PushToLua(allow), "AllowW1_CoursesOnly");

	// Nil is the invalid value: nil in Lua and the empty text in files.
	Preference<PlayerController> autoplay("TestAutoPlay", PC_HUMAN);
	EXPECT_EQ(SetFromLua(autoplay, "nil"), "");
	EXPECT_EQ(autoplay.Get(), PlayerController_Invalid);
	EXPECT_EQ(autoplay.ToString(), "");
	EXPECT_EQ(PushToLua(autoplay), "nil");
	autoplay.FromString("");
	EXPECT_EQ(autoplay.Get(), PC_HUMAN);
}

TEST_F(PrefsTest, PlainPreferencesConvertLuaValuesWithoutRefusing)
{
	Preference<int> count("TestLuaCount", 4);
	Preference<std::string> name("TestLuaName", "x");
	Preference<bool> flag("TestLuaFlag", true);
	Preference<float> scale("TestLuaScale", 1.5f);
	struct Case
	{
		IPreference &preference;
		const char *lua;
		const char *text;
	};
	const Case cases[] = {
		{count, "nil", "0"}, {count, "'12'", "12"}, {count, "{}", "0"},    {name, "5", "5"},
		{name, "{}", ""},    {flag, "nil", "0"},    {flag, "0", "1"},      {scale, "'0.25'", "0.250000"},
	};
	for (const Case &c : cases)
	{
		EXPECT_EQ(SetFromLua(c.preference, c.lua), "");
		EXPECT_EQ(c.preference.ToString(), c.text) << c.preference.GetName() << " from " << c.lua;
	}
	lua_State *L = LUA->Get();
	EXPECT_EQ(lua_gettop(L), 0);
	LUA->Release(L);
}

TEST_F(PrefsTest, EnumerationTablesArePublished)
{
	EXPECT_EQ(Eval("#MusicWheelUsesSections .. MusicWheelUsesSections[1]"), "3MusicWheelUsesSections_Never");
	EXPECT_EQ(Eval("#BackgroundFitMode"), "5");
	EXPECT_EQ(Eval("CourseSortOrders[2]"), "CourseSortOrders_Songs");
	EXPECT_EQ(Eval("Maybe[3]"), "Maybe_Yes");
	EXPECT_EQ(Eval("getmetatable(AllowW1).reverse.everywhere"), "2");
	EXPECT_EQ(Eval("CoinMode[3]"), "CoinMode_Free");
}

TEST_F(PrefsTest, StaticValuesAreNeverSaved)
{
	Preference<int> kept("TestStaticKept", 1);
	Preference<int> fixed("TestStaticFixed", 1);
	XNode values("Options");
	values.AppendAttr("TestStaticFixed", std::string("5"));
	IPreference::ReadAllPrefsFromNode(&values, true);
	EXPECT_EQ(fixed.Get(), 5);
	fixed.Set(6);

	XNode saved("Options");
	IPreference::SavePrefsToNode(&saved);
	EXPECT_NE(saved.GetAttr("TestStaticKept"), nullptr);
	EXPECT_EQ(saved.GetAttr("TestStaticFixed"), nullptr);
}

TEST(PreferenceBroadcast, NothingHappensBeforeTheMessageBus)
{
	ASSERT_EQ(MESSAGEMAN, nullptr);
	Preference<int> count("TestEarlyCount", 1);
	count.Set(2);
	BroadcastPreferenceChanged("TestEarlyCount");
	EXPECT_EQ(count.Get(), 2);
}

TEST(GamePreferences, StartAtTheirDefaults)
{
	EXPECT_EQ(GamePreferences::m_CoinMode.ToString(), "Home");
	EXPECT_EQ(GamePreferences::m_AutoPlay.ToString(), "Human");
	EXPECT_EQ(GamePreferences::m_AxisFix.ToString(), "0");
	EXPECT_EQ(IPreference::FindByName("coinmode"), &GamePreferences::m_CoinMode);
}
