// Registers the combo screen messages at start-up, before any screen runs.
#include "ComboMessages.h"
