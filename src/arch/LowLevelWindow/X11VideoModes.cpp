#include "X11VideoModes.h"

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "RageException.h"
#include "RageLog.h"

const char *const XSCREEN_RANDR = "XSCREEN_RANDR";

double RandrModeRate(const RandrMode &mode)
{
	if (mode.dotClock == 0 || mode.hTotal == 0 || mode.vTotal == 0)
		return 0;
	return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * mode.vTotal);
}

std::string SetWholeScreenMode(X11ModeQueries &q, int width, int height, X11ModeChange &change)
{
	q.GetSavedScreenConfig(change.savedSizeIndex, change.savedRotation);

	const std::vector<ScreenSize> sizes = q.GetScreenSizes();
	if (sizes.empty())
		RageException::Throw("Couldn't get resolution list from X server");

	int sizeIndex = -1;
	for (size_t i = 0; i < sizes.size(); ++i)
	{
		if (sizes[i].width == width && sizes[i].height == height)
		{
			sizeIndex = static_cast<int>(i);
			break;
		}
	}
	// The server refuses a size it does not have; asking it would only earn a
	// protocol error.
	if (sizeIndex < 0)
		return "Failed to set screen config";
	if (sizeIndex != change.savedSizeIndex)
		change.changed = true;

	if (!q.SetScreenConfig(sizeIndex, RANDR_ROTATE_0))
		return "Failed to set screen config";
	return std::string();
}

RandrId ChooseTargetOutput(X11ModeQueries &q, const RandrResources &res, int randrMajor, int randrMinor,
                           const std::string &displayId)
{
	std::vector<RandrOutput> infos;
	for (RandrId id : res.outputs)
	{
		RandrOutput info;
		if (!q.GetOutputInfo(id, info))
			continue;
		info.id = id;
		if (info.name == displayId)
			return id;
		infos.push_back(info);
	}

	LOG->LogInfo("Did not find display output %s, trying another", displayId.c_str());
	if (randrMajor > 0 && randrMinor > 2)
	{
		const RandrId primary = q.GetPrimaryOutput();
		RandrOutput info;
		if (primary != 0 && q.GetOutputInfo(primary, info) && info.connected)
			return primary;
	}

	RandrId lastConnected = 0;
	RandrId lastDriven = 0;
	for (const RandrOutput &info : infos)
	{
		if (info.connected)
			lastConnected = info.id;
		if (info.crtc != 0)
			lastDriven = info.id;
	}
	return lastConnected != 0 ? lastConnected : lastDriven;
}

ChosenMode ChooseOutputMode(const std::vector<RandrMode> &modes, const RandrOutput &output, bool rotated,
                            int width, int height, int rate)
{
	ChosenMode chosen;
	if (width < 0 || height < 0)
		return chosen;

	float bestDiff = 99999;
	float bestRate = 0;
	for (const RandrMode &mode : modes)
	{
		const unsigned w = rotated ? mode.height : mode.width;
		const unsigned h = rotated ? mode.width : mode.height;
		if (w != static_cast<unsigned>(width) || h != static_cast<unsigned>(height))
			continue;
		const float modeRate = static_cast<float>(RandrModeRate(mode));
		// A mode whose rate comes out as 0 cannot be reported; it is not a choice.
		if (modeRate <= 0)
			continue;
		const float diff = std::fabs(static_cast<float>(rate) - modeRate);
		const bool wins = rate != 0 ? diff < bestDiff : modeRate > bestRate;
		if (!wins)
			continue;
		bool listed = false;
		for (RandrId id : output.modes)
			listed = listed || id == mode.id;
		if (!listed)
			continue;
		chosen.id = mode.id;
		chosen.rate = modeRate;
		bestDiff = diff;
		bestRate = modeRate;
	}
	return chosen;
}

std::string SetOutputMode(X11ModeQueries &q, int randrMajor, int randrMinor, const std::string &displayId,
                          int width, int height, int rate, X11ModeChange &change, OutputModeResult &result)
{
	LOG->LogInfo("LowLevelWindow_X11: Using XRandR");

	RandrResources res;
	if (!q.GetScreenResources(res))
		FAIL_M("Assertion 'scrRes != nullptr' failed");
	if (res.crtcs.empty())
		FAIL_M("Assertion 'scrRes->ncrtc > 0' failed");
	if (res.outputs.empty())
		FAIL_M("Assertion 'scrRes->noutput > 0' failed");
	if (res.modes.empty())
		FAIL_M("Assertion 'scrRes->nmode > 0' failed");

	const RandrId targetOut = ChooseTargetOutput(q, res, randrMajor, randrMinor, displayId);
	if (targetOut == 0)
		FAIL_M("Assertion 'targetOut != None' failed");

	RandrOutput output;
	if (!q.GetOutputInfo(targetOut, output))
		return "Failed to find XRROutput";
	output.id = targetOut;

	RandrId crtcId = output.crtc;
	if (crtcId == 0)
	{
		for (RandrId possible : output.possibleCrtcs)
		{
			RandrCrtc info;
			if (q.GetCrtcInfo(possible, info) && info.mode == 0)
				crtcId = possible;
		}
	}
	RandrCrtc crtc;
	if (crtcId == 0 || !q.GetCrtcInfo(crtcId, crtc))
		return "No free CRTC for display output " + output.name;
	crtc.id = crtcId;

	const ChosenMode chosen = ChooseOutputMode(res.modes, output, crtc.Rotated(), width, height, rate);
	if (chosen.id == 0)
		return "No " + std::to_string(width) + "x" + std::to_string(height) + " mode on display output " +
		       output.name;

	result.rate = static_cast<int>(std::lround(chosen.rate));
	change.changedCrtc = crtc.id;
	change.savedMode = crtc.mode;

	LOG->LogInfo("XRandR output config using CRTC %lu in mode %lu, driving output %s", crtc.id, chosen.id,
	             output.name.c_str());
	if (!q.SetCrtcConfig(crtc, chosen.id))
		return "Failed to set CRTC config";

	result.x = crtc.x;
	result.y = crtc.y;
	return std::string();
}

void RestoreModes(X11ModeQueries &q, bool useRandr12, X11ModeChange &change)
{
	if (change.changed)
		q.SetScreenConfig(change.savedSizeIndex, change.savedRotation);
	if (change.changedCrtc != 0 && useRandr12)
	{
		RandrResources res;
		RandrCrtc crtc;
		if (q.GetScreenResources(res) && q.GetCrtcInfo(change.changedCrtc, crtc))
		{
			crtc.id = change.changedCrtc;
			q.SetCrtcConfig(crtc, change.savedMode);
		}
	}
	change = X11ModeChange();
}

namespace
{
	DisplayMode ModeOf(const RandrMode &mode, bool rotated)
	{
		DisplayMode out;
		out.width = rotated ? mode.height : mode.width;
		out.height = rotated ? mode.width : mode.height;
		out.refreshRate = RandrModeRate(mode);
		return out;
	}

	void AddWholeScreenSpec(X11ModeQueries &q, DisplaySpecs &out)
	{
		const std::vector<ScreenSize> sizes = q.GetScreenSizes();
		std::set<DisplayMode> modes;
		for (const ScreenSize &size : sizes)
		{
			for (short rate : size.rates)
			{
				DisplayMode mode;
				mode.width = static_cast<uint32_t>(size.width);
				mode.height = static_cast<uint32_t>(size.height);
				mode.refreshRate = rate;
				modes.insert(mode);
			}
		}

		uint16_t sizeIndex = 0;
		short rate = 0;
		if (!q.GetCurrentScreenConfig(sizeIndex, rate) || sizeIndex >= sizes.size())
		{
			out.insert(DisplaySpec(XSCREEN_RANDR, "X Screen", modes, true));
			return;
		}
		const ScreenSize &current = sizes[sizeIndex];
		DisplayMode currentMode;
		currentMode.width = static_cast<uint32_t>(current.width);
		currentMode.height = static_cast<uint32_t>(current.height);
		currentMode.refreshRate = rate;
		const RectI bounds{0, 0, current.width, current.height};
		out.insert(DisplaySpec(XSCREEN_RANDR, "X Screen", modes, currentMode, bounds, true));
	}

	void AddOutputSpecs(X11ModeQueries &q, DisplaySpecs &out)
	{
		RandrResources res;
		if (!q.GetScreenResources(res))
			return;
		std::map<RandrId, RandrMode> table;
		for (const RandrMode &mode : res.modes)
			table[mode.id] = mode;

		for (RandrId id : res.outputs)
		{
			RandrOutput output;
			if (!q.GetOutputInfo(id, output) || output.modes.empty())
				continue;

			RandrCrtc crtc;
			const bool driven = output.crtc != 0 && q.GetCrtcInfo(output.crtc, crtc);
			const bool rotated = driven && crtc.Rotated();

			std::set<DisplayMode> modes;
			for (RandrId modeId : output.modes)
			{
				auto found = table.find(modeId);
				if (found != table.end())
					modes.insert(ModeOf(found->second, rotated));
			}

			auto current = driven ? table.find(crtc.mode) : table.end();
			if (current != table.end())
			{
				const DisplayMode mode = ModeOf(current->second, rotated);
				const RectI bounds{crtc.x, crtc.y, crtc.x + static_cast<int>(mode.width),
				                   crtc.y + static_cast<int>(mode.height)};
				out.insert(DisplaySpec(output.name, output.name, modes, mode, bounds, false));
			}
			else
			{
				out.insert(DisplaySpec(output.name, output.name, modes, RectI{}, false));
			}
		}
	}
}

void BuildDisplaySpecs(X11ModeQueries &q, bool useRandr12, DisplaySpecs &out)
{
	AddWholeScreenSpec(q, out);
	if (useRandr12)
		AddOutputSpecs(q, out);
}

const DisplaySpec *ChooseBorderlessTarget(const DisplaySpecs &specs, const std::string &displayId)
{
	for (const DisplaySpec &spec : specs)
	{
		if (spec.id() == displayId && spec.currentMode() != nullptr)
			return &spec;
	}
	for (const DisplaySpec &spec : specs)
	{
		if (spec.currentMode() != nullptr)
			return &spec;
	}
	return nullptr;
}

bool ChooseFullscreenMonitors(const std::vector<XineramaMonitor> &monitors, const DisplaySpec &spec,
                              FullscreenMonitors &out)
{
	if (monitors.empty())
		return false;

	if (spec.isVirtual())
	{
		const XineramaMonitor *top = &monitors[0], *bottom = &monitors[0];
		const XineramaMonitor *left = &monitors[0], *right = &monitors[0];
		for (const XineramaMonitor &m : monitors)
		{
			if (m.y < top->y)
				top = &m;
			if (m.y > bottom->y)
				bottom = &m;
			if (m.x < left->x)
				left = &m;
			if (m.x > right->x)
				right = &m;
		}
		out = {top->screenNumber, bottom->screenNumber, left->screenNumber, right->screenNumber};
		return true;
	}

	const DisplayMode *mode = spec.currentMode();
	if (mode == nullptr)
		return false;
	for (const XineramaMonitor &m : monitors)
	{
		if (m.x == spec.currentBounds().left && m.y == spec.currentBounds().top &&
		    static_cast<uint32_t>(m.width) == mode->width && static_cast<uint32_t>(m.height) == mode->height)
		{
			out = {m.screenNumber, m.screenNumber, m.screenNumber, m.screenNumber};
			return true;
		}
	}
	return false;
}

bool RetryUntilGranted(const std::function<bool()> &tryGrab, double seconds)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!tryGrab())
	{
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}
