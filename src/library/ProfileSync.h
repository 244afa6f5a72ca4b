#pragma once
// Profiles imported from other programs of the family. Least form.

#include <string>

namespace ProfileSync
{
	void Run();
	// Text left for the player; empty when none.
	std::string Notice();
}
