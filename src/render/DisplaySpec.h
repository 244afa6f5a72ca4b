#pragma once
// The displays attached to the machine and the modes they offer, as the
// window layer reports them.

#include <cstdint>
#include <set>
#include <string>

#include "RectI.h"

struct lua_State;

// One mode of a display; ordered by width, height, then refresh rate.
struct DisplayMode
{
	uint32_t width = 0;
	uint32_t height = 0;
	double refreshRate = 0;

	bool operator<(const DisplayMode &other) const;
	bool operator==(const DisplayMode &other) const = default;
};

class DisplaySpec
{
public:
	DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
	            const DisplayMode &current, const RectI &bounds, bool bIsVirtual = false);
	DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
	            const DisplayMode &current, bool bIsVirtual = false);
	// Specs without a valid current mode.
	DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
	            const RectI &bounds, bool bIsVirtual = false);
	DisplaySpec(const std::string &sId, const std::string &sName, const std::set<DisplayMode> &modes,
	            bool bIsVirtual = false);

	const std::string &id() const { return m_sId; }
	const std::string &name() const { return m_sName; }
	const std::set<DisplayMode> &supportedModes() const { return m_Modes; }
	// Null when the current mode is not valid.
	const DisplayMode *currentMode() const { return m_bCurrentModeValid ? &m_CurrentMode : nullptr; }
	const RectI &currentBounds() const { return m_Bounds; }
	bool isVirtual() const { return m_bIsVirtual; }

	// Ordered by id; one spec per id.
	bool operator<(const DisplaySpec &other) const { return m_sId < other.m_sId; }

private:
	std::string m_sId;
	std::string m_sName;
	std::set<DisplayMode> m_Modes;
	bool m_bCurrentModeValid = false;
	DisplayMode m_CurrentMode;
	RectI m_Bounds;
	bool m_bIsVirtual = false;
};

using DisplaySpecs = std::set<DisplaySpec>;

// Pushes a new "DisplaySpecs" userdata holding a copy of the set. The
// "DisplaySpec" objects it hands out keep that copy alive; "DisplayMode"
// objects carry their own copy of the mode.
void PushDisplaySpecs(lua_State *L, const DisplaySpecs &specs);
