#pragma once
// What a display offers: its video modes and the current one. The renderer
// hands a whole set to Lua as a "DisplaySpecs" userdata holding its own copy.

#include <cstdint>
#include <set>
#include <string>

struct lua_State;

struct DisplayMode
{
	uint32_t width = 0;
	uint32_t height = 0;
	double refreshRate = 0;

	bool operator<(const DisplayMode &other) const;
};

class DisplaySpec
{
public:
	DisplaySpec(const std::string &id, const std::string &name, const std::set<DisplayMode> &modes,
		const DisplayMode &currentMode, bool isVirtual = false);
	// Without a known current mode.
	DisplaySpec(const std::string &id, const std::string &name, const std::set<DisplayMode> &modes,
		bool isVirtual = false);

	const std::string &id() const { return m_sId; }
	const std::string &name() const { return m_sName; }
	const std::set<DisplayMode> &supportedModes() const { return m_sModes; }
	// Null when no current mode is known.
	const DisplayMode *currentMode() const { return m_bCurModeActive ? &m_CurMode : nullptr; }
	bool isVirtual() const { return m_bIsVirtual; }

	bool operator<(const DisplaySpec &other) const { return m_sId < other.m_sId; }

private:
	std::string m_sId;
	std::string m_sName;
	std::set<DisplayMode> m_sModes;
	bool m_bCurModeActive = false;
	DisplayMode m_CurMode;
	bool m_bIsVirtual = false;
};

using DisplaySpecs = std::set<DisplaySpec>;

// Pushes a "DisplaySpecs" userdata holding a copy of the set. The
// "DisplaySpec" objects it hands out keep the copy alive; "DisplayMode"
// objects point into their specification and live as long as it does.
void PushDisplaySpecs(lua_State *L, const DisplaySpecs &specs);
