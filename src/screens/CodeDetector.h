#pragma once
// The codes players enter with button sequences ("BackInEventMode" and the
// rest). Least form: the re-read the global keys ask for, recorded in the
// manager call log, and no code ever entered.

#include <string>

#include "GameInput.h"

namespace CodeDetector
{
	// Re-reads the codes of a metric group ("" for the default one).
	void RefreshCacheItems(const std::string &sGroup);
	// Whether the controller's recent input ends with the named code.
	bool EnteredCode(GameController controller, const std::string &sCode);
}
