#pragma once
// The arcade machine: a cabinet paired with the web service. Least form: the
// screen guards the screen manager asks, which refuse nothing until pairing
// and the operator's button exist.

#include <string>

class ArcadeMachine
{
public:
	// False refuses to open the screen.
	virtual bool MayAddScreen(const std::string &sScreenName);
	// Told before every base-screen change; may replace the name.
	virtual bool MaySetScreen(std::string &sScreenName);
	virtual ~ArcadeMachine() = default;
};
