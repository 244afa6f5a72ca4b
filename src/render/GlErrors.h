#pragma once
// Naming GL values in messages, and the fatal checks of GL calls that must not
// fail. Needs a current GL context.

#include <string>

// The constant's name for the formats, types and errors the renderer meets,
// else the value in decimal.
std::string GlEnumName(unsigned value);

// Drains pending GL errors, so the next check sees only the calls after it.
void ClearGlErrors();

// Ends the program with the error's name when GL reports one.
void AssertNoGlError();
