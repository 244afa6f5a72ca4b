#include "LuaReference.h"
