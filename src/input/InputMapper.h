#pragma once
// The input mapper: device buttons to game and menu buttons.
// Least form: a plain table of device buttons to game inputs, the game's
// first twelve buttons as its menu buttons, controllers as players; the calls
// the main routine makes are recorded in the manager call log.

#include <map>
#include <string>
#include <utility>

#include "DeviceInput.h"
#include "GameInput.h"
#include "PlayerNumber.h"

class InputMapper
{
public:
	InputMapper();
	virtual ~InputMapper();
	InputMapper(const InputMapper &) = delete;
	InputMapper &operator=(const InputMapper &) = delete;
	void UseGameScheme(const std::string &sGameName);
	void LoadMappings();
	bool CheckForChangedInputDevices(std::string &sMessage);

	// Maps one device button to a game input.
	void SetInputMap(const DeviceInput &di, const GameInput &gi);
	// False, with the controller none, when the button is not mapped.
	bool DeviceToGame(const DeviceInput &di, GameInput &out) const;
	// The multiplayer slot of a joystick (0 for the first); NUM_MultiPlayer otherwise.
	int DeviceToMultiPlayer(const DeviceInput &di) const;
	// The menu button (GameButtonType) a game button stands for; none is 32.
	int MenuButtonOf(GameButton button) const;
	PlayerNumber ApplyPlayerOverride(GameController controller) const;
	void ResetMenuButtonRepeat(PlayerNumber pn, int iMenuButton);

private:
	std::map<std::pair<int, int>, GameInput> m_Map;
};

// Null until the main routine creates it.
extern InputMapper *INPUTMAPPER;
