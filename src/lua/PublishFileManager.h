#pragma once
// The Lua global "FILEMAN": the file manager in userdata form, class
// "RageFileManager" (its methods are bound with the file manager).

struct lua_State;

// Sets "FILEMAN" to FILEMAN, or to nil when there is none.
void PublishFileManager(lua_State *L);
// The same on a borrowed Lua thread; nothing when Lua does not exist.
void PublishFileManager();
