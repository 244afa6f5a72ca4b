#include "LuaBinding.h"
