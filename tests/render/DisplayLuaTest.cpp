#include "RenderTestSupport.h"

using DisplayLua = RenderTest;

TEST_F(DisplayLua, ScriptsSeeTheNullDisplay)
{
	ScopedDisplay<RageDisplay_Null> d;
	EXPECT_EQ(Run("return REFRESH_DEFAULT"), "0");
	EXPECT_EQ(Run("local s = DISPLAY:GetDisplaySpecs(); return #s"), "1");
	EXPECT_EQ(Run("local s = DISPLAY:GetDisplaySpecs()[1]; return s:GetId() .. ' ' .. s:GetName()"),
	          "NullDisplay NullDisplay");
	EXPECT_EQ(Run("local m = DISPLAY:GetDisplaySpecs()[1]:GetCurrentMode();"
	              "return m:GetWidth() .. 'x' .. m:GetHeight() .. '@' .. m:GetRefreshRate()"),
	          "640x480@30");
	EXPECT_EQ(Run("local m = DISPLAY:GetDisplaySpecs()[1]:GetSupportedModes(); return #m"), "1");
	EXPECT_EQ(Run("return DISPLAY:GetDisplaySpecs()[1]:IsVirtual()"), "false");
	EXPECT_EQ(Run("return DISPLAY:GetVPF()"), "0");
	EXPECT_EQ(Run("return DISPLAY:SupportsShaders()"), "false");
	EXPECT_EQ(Run("return tostring(DISPLAY:GetDisplaySpecs()):sub(1, 14)"), "DisplaySpecs: ");
}

TEST_F(DisplayLua, IndexOutsideTheSpecsRaises)
{
	ScopedDisplay<RageDisplay_Null> d;
	for (const char *index : {"0", "2"})
	{
		const std::string result = Run(std::string("return DISPLAY:GetDisplaySpecs()[") + index + "]");
		EXPECT_NE(result.find("index out of range"), std::string::npos) << result;
	}
	EXPECT_NE(Run("return getmetatable(DISPLAY:GetDisplaySpecs()).__len(1)").find("`DisplaySpecs` expected"),
	          std::string::npos);
}

TEST_F(DisplayLua, SpecsAndModesOutliveTheirCollection)
{
	ScopedDisplay<RageDisplay_Null> d;
	EXPECT_EQ(Run("local s = DISPLAY:GetDisplaySpecs()[1]; local m = s:GetCurrentMode();"
	              "collectgarbage(); collectgarbage();"
	              "local junk = {} for i = 1, 1000 do junk[i] = DISPLAY:GetDisplaySpecs() end junk = nil;"
	              "collectgarbage(); return s:GetName() .. m:GetWidth()"),
	          "NullDisplay640");
}

TEST_F(DisplayLua, ModesComeInOrderAndAMissingCurrentModeIsNil)
{
	RecordingDisplay display;
	display.useSpecs = true;
	display.specs.insert(DisplaySpec("x", "X", std::set<DisplayMode>{{1920, 1200, 60}, {1920, 1080, 60}, {1920, 1080, 59.94}, {1280, 1024, 60}}));
	DISPLAY = &display;
	EXPECT_EQ(Run("local t = {} for _, m in ipairs(DISPLAY:GetDisplaySpecs()[1]:GetSupportedModes()) do "
	              "t[#t + 1] = m:GetWidth() .. 'x' .. m:GetHeight() .. '@' .. m:GetRefreshRate() end "
	              "return table.concat(t, ' ')"),
	          "1280x1024@60 1920x1080@59.94 1920x1080@60 1920x1200@60");
	EXPECT_EQ(Run("return DISPLAY:GetDisplaySpecs()[1]:GetCurrentMode()"), "nil");
	DISPLAY = nullptr;
}

TEST_F(DisplayLua, DeletingTheDisplayUnsetsTheGlobal)
{
	{
		RageDisplay_Null d;
		EXPECT_EQ(Run("return DISPLAY ~= nil"), "true");
	}
	EXPECT_EQ(Run("return DISPLAY"), "nil");
}
