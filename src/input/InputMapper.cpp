#include "InputMapper.h"

#include "ManagerCallLog.h"
#include "MappedInput.h"

InputMapper *INPUTMAPPER = nullptr;

InputMapper::InputMapper()
{
	ManagerCallLog::Record("new InputMapper");
}

InputMapper::~InputMapper()
{
	ManagerCallLog::Record("delete InputMapper");
}

void InputMapper::UseGameScheme(const std::string &sGameName)
{
	ManagerCallLog::Record("InputMapper::UseGameScheme(" + sGameName + ")");
}

void InputMapper::LoadMappings()
{
	ManagerCallLog::Record("InputMapper::LoadMappings");
}

bool InputMapper::CheckForChangedInputDevices(std::string &sMessage)
{
	ManagerCallLog::Record("InputMapper::CheckForChangedInputDevices");
	return {};
}

void InputMapper::SetInputMap(const DeviceInput &di, const GameInput &gi)
{
	m_Map[{static_cast<int>(di.device), di.button}] = gi;
}

bool InputMapper::DeviceToGame(const DeviceInput &di, GameInput &out) const
{
	const auto it = m_Map.find({static_cast<int>(di.device), di.button});
	if (it == m_Map.end())
	{
		out = GameInput();
		return false;
	}
	out = it->second;
	return true;
}

int InputMapper::DeviceToMultiPlayer(const DeviceInput &di) const
{
	if (di.device >= DEVICE_JOY1 && di.device < DEVICE_JOY1 + NUM_JOYSTICKS)
		return di.device - DEVICE_JOY1;
	return NUM_MultiPlayer;
}

int InputMapper::MenuButtonOf(GameButton button) const
{
	return button >= 0 && button <= GAME_BUTTON_EFFECT_DOWN ? button : GameButtonType_None;
}

PlayerNumber InputMapper::ApplyPlayerOverride(GameController controller) const
{
	return controller == GameController_1 ? PLAYER_1 : controller == GameController_2 ? PLAYER_2 : PlayerNumber_Invalid;
}

void InputMapper::ResetMenuButtonRepeat(PlayerNumber, int)
{
	// No key repeat yet.
}
