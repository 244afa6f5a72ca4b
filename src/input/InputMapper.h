#pragma once
// The input mapper: device buttons to game and menu buttons.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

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
};

// Null until the main routine creates it.
extern InputMapper *INPUTMAPPER;
