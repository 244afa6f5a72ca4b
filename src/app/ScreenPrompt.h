#pragma once
// A question with answers, stacked on top of the base screen. Least form:
// the registered class.

#include "ScreenWithMenuElements.h"

class ScreenPrompt : public ScreenWithMenuElements
{
};
