#include "RageDisplay.h"

RageDisplay *DISPLAY = nullptr;
