#pragma once
// Headless renderer tests: a recording null renderer, a fake clock and sleep
// behind the statistics and the frame limiter, and a file manager over a
// temporary folder mounted at "/".

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LuaManager.h"
#include "LuaRunText.h"
#include "RageDisplay_Null.h"
#include "RageFileManager.h"
#include "RecentLogLines.h"
#include "TestSupport.h"

#include "lauxlib.h"
#include "lua.h"

// Logs the depth and drawing calls that reach the device.
class RecordingDisplay : public RageDisplay_Null
{
public:
	std::vector<std::pair<float, float>> depthRanges;
	int zClears = 0;
	std::vector<int> quadCounts;
	int fanCount = 0;

	// TryVideoMode fails this many times ("e1", "e2", ...) before succeeding.
	int failTries = 0;
	std::vector<VideoModeParams> tries;
	// When set, GetDisplaySpecs reports these instead of the null display.
	bool useSpecs = false;
	DisplaySpecs specs;

	void GetDisplaySpecs(DisplaySpecs &out) const override
	{
		if (!useSpecs)
			return RageDisplay_Null::GetDisplaySpecs(out);
		out = specs;
	}

	// Render states and lights as they reach the device.
	std::vector<BlendMode> blendModes;
	std::vector<CullMode> cullModes;
	std::vector<ZTestMode> zTestModes;
	std::vector<bool> lightingStates;
	std::vector<int> lightsOff;
	std::vector<int> directionalLights;

	void SetBlendMode(BlendMode mode) override { blendModes.push_back(mode); }
	void SetCullMode(CullMode mode) override { cullModes.push_back(mode); }
	void SetZTestMode(ZTestMode mode) override { zTestModes.push_back(mode); }
	void SetLighting(bool b) override { lightingStates.push_back(b); }
	void SetLightOff(int index) override { lightsOff.push_back(index); }
	void SetLightDirectional(int index, const RageColor &, const RageColor &, const RageColor &, const Vector3 &) override
	{
		directionalLights.push_back(index);
	}

	// The depth of every matrix stack, to check that draws leave them balanced.
	std::vector<size_t> StackDepths() const
	{
		return {GetWorldStackDepth(), GetTextureStackDepth(), GetProjectionStackDepth(), GetViewStackDepth()};
	}

	std::pair<float, float> LastRange() const { return depthRanges.empty() ? std::pair<float, float>() : depthRanges.back(); }

	using RageDisplay::DrawPolyLine;

protected:
	void SetDepthRange(float fNear, float fFar) override { depthRanges.emplace_back(fNear, fFar); }
	void ClearZBufferInternal() override { ++zClears; }
	void DrawQuadsInternal(const SpriteVertex[], int n) override { quadCounts.push_back(n); }
	void DrawFanInternal(const SpriteVertex[], int) override { ++fanCount; }
	std::string TryVideoMode(const VideoModeParams &p, bool &b) override
	{
		tries.push_back(p);
		if (static_cast<int>(tries.size()) <= failTries)
			return "e" + std::to_string(tries.size());
		return RageDisplay_Null::TryVideoMode(p, b);
	}
};

class RenderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		TestSupport::EnsureLog();
		if (LUA == nullptr)
			new LuaManager;
		FILEMAN = new RageFileManager("korrtest");
		FILEMAN->Mount("dir", m_Dir.Path(), "/");
		m_iNow = 1000000;
		RageDisplay::SetClock([this] { return m_iNow; });
		RageDisplay::SetSleep([this](int us) { m_Sleeps.push_back(us); });
	}
	void TearDown() override
	{
		RageDisplay::SetClock(nullptr);
		RageDisplay::SetSleep(nullptr);
		delete FILEMAN;
		FILEMAN = nullptr;
	}

	// Runs a chunk and gives its first result as text, or "error: " and the message.
	static std::string Run(const std::string &code) { return TestSupport::RunLuaForText(code); }

	TestSupport::TempDir m_Dir;
	int64_t m_iNow = 0;
	std::vector<int> m_Sleeps;
};

// A display made the way the main routine makes it, published as DISPLAY.
template <class T>
struct ScopedDisplay
{
	T display;
	ScopedDisplay() { DISPLAY = &display; }
	~ScopedDisplay() { DISPLAY = nullptr; }
	T *operator->() { return &display; }
};
