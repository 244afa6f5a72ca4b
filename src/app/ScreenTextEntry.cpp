#include "ScreenTextEntry.h"

#include "lua.h"
#include "lauxlib.h"

#include "LocalizedString.h"
#include "LuaBinding.h"
#include "LuaReference.h"
#include "ScreenManager.h"

namespace
{
	// The texts and callbacks of the next text entry, set before it is shown.
	std::string g_sQuestion;
	std::string g_sInitialAnswer;
	std::string g_sCaption;
	LuaReference g_OnOK, g_OnCancel, g_Validate, g_ValidateAppend, g_FormatAnswerForDisplay;

	// The localized texts are made at first use, so that they exist only where
	// text entry is used.
	[[maybe_unused]] const LocalizedString &INVALID_FLOAT()
	{
		static const LocalizedString s("ScreenTextEntry", "\"%s\" is an invalid floating point value.");
		return s;
	}
	[[maybe_unused]] const LocalizedString &INVALID_INT()
	{
		static const LocalizedString s("ScreenTextEntry", "\"%s\" is an invalid integer value.");
		return s;
	}
}

REGISTER_SCREEN_CLASS(ScreenTextEntry);
REGISTER_SCREEN_CLASS(ScreenTextEntryVisual);

namespace
{
	[[maybe_unused]] const LocalizedString &ANSWER_CARET()
	{
		static const LocalizedString s("ScreenTextEntry", "AnswerCaret");
		return s;
	}
	[[maybe_unused]] const LocalizedString &ANSWER_BLANK()
	{
		static const LocalizedString s("ScreenTextEntry", "AnswerBlank");
		return s;
	}
}

void ScreenTextEntry::PushSelf(lua_State *L)
{
	Screen::PushSelf(L);
	LuaBinding::AttachClassMetatable(L, "ScreenTextEntry", this);
}

class LunaScreenTextEntry : public Luna<ScreenTextEntry>
{
public:
	// Load{Question=..., InitialAnswer=...}
	static int Load(ScreenTextEntry *p, lua_State *L)
	{
		luaL_checktype(L, 1, LUA_TTABLE);
		lua_getfield(L, 1, "Question");
		if (lua_isstring(L, -1))
			p->SetQuestion(lua_tostring(L, -1));
		lua_pop(L, 1);
		lua_getfield(L, 1, "InitialAnswer");
		if (lua_isstring(L, -1))
			p->SetAnswer(lua_tostring(L, -1));
		lua_pop(L, 1);
		COMMON_RETURN_SELF;
	}
	LunaScreenTextEntry() : Luna<ScreenTextEntry>("ScreenTextEntry", "ScreenWithMenuElements") { ADD_METHOD(Load); }
};

LUA_REGISTER_CLASS(ScreenTextEntry)
