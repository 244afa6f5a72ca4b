#pragma once
// One player's or the machine's saved data. Least form: the theme's custom
// load function.

#include <string>

#include "PlayerNumber.h"

struct lua_State;

// How a profile load ended; CardFailed only from the profile manager's loads.
enum class ProfileLoadStatus
{
	Loaded,
	Missing,
	Unreadable,
	CardFailed
};

class Profile
{
public:
	virtual ~Profile() = default;

	// Calls the theme metric "Profile" "CustomLoadFunction" with the profile,
	// the folder and the player (nil for none).
	static void RunCustomLoadFunction(Profile *profile, const std::string &dir, PlayerNumber pn);

	void PushSelf(lua_State *L);
};
