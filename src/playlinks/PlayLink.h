#pragma once
// A play link. Least form: the address text without its pass.

#include <string>

namespace PlayLink
{
	// The argument with a play link's pass ("pass=...") removed.
	std::string AddressWithoutPass(const std::string &sArgument);
}
