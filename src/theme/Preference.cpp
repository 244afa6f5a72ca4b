#include "Preference.h"

#include "lua.h"

#include "LuaHelpers.h"
#include "MessageManager.h"
#include "RageException.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "SubscriptionManager.h"
#include "XNode.h"

namespace
{
	// Constant-initialised, so preferences built by any static initialiser
	// find it ready.
	SubscriptionManager<IPreference> g_Subscribers;

	template <class Fn>
	void ForEachPreference(Fn fn)
	{
		if (g_Subscribers.m_pSubscribers == nullptr)
			return;
		for (IPreference *preference : *g_Subscribers.m_pSubscribers)
			fn(*preference);
	}
}

IPreference::IPreference(const std::string &name, PreferenceType type)
	: m_sName(name),
	  m_bDoNotWrite(type == Ephemeral || type == EphemeralImmutable || type == Alias),
	  m_bImmutable(type == Immutable || type == EphemeralImmutable)
{
	g_Subscribers.Subscribe(this);
}

IPreference::~IPreference()
{
	g_Subscribers.Unsubscribe(this);
}

void IPreference::LogNotSupportedByLua() const
{
	if (LOG != nullptr)
		LOG->LogTrace("The preference value \"%s\" is of a type not supported by Lua", m_sName.c_str());
}

void IPreference::SetFromStack(lua_State *L)
{
	LogNotSupportedByLua();
	lua_pop(L, 1);
}

void IPreference::PushValue(lua_State *L) const
{
	LogNotSupportedByLua();
	lua_pushnil(L);
}

IPreference *IPreference::FindByName(const std::string &name)
{
	IPreference *found = nullptr;
	ForEachPreference([&](IPreference &preference) {
		const std::string &candidate = preference.GetName();
		if (found == nullptr && candidate.size() == name.size() && CompareNoCase(candidate, name) == 0)
			found = &preference;
	});
	return found;
}

void IPreference::LoadAllDefaults()
{
	ForEachPreference([](IPreference &preference) { preference.LoadDefault(); });
}

void IPreference::ReadAllDefaultsFromNode(const XNode *node)
{
	if (node == nullptr)
		return;
	ForEachPreference([node](IPreference &preference) {
		std::string text;
		if (node->GetAttrValue(preference.GetName(), text))
			preference.SetDefaultFromString(text);
	});
}

void IPreference::ReadAllPrefsFromNode(const XNode *node, bool isStatic)
{
	ASSERT(node != nullptr);
	ForEachPreference([node, isStatic](IPreference &preference) {
		std::string text;
		if (!node->GetAttrValue(preference.GetName(), text))
			return;
		preference.FromString(text);
		if (isStatic)
			preference.SetNotSaved();
	});
}

void IPreference::SavePrefsToNode(XNode *node)
{
	ForEachPreference([node](IPreference &preference) {
		if (!preference.IsNotSaved())
			node->AppendAttr(preference.GetName())->SetValue(preference.ToString());
	});
}

void BroadcastPreferenceChanged(const std::string &name)
{
	if (MESSAGEMAN != nullptr)
		MESSAGEMAN->Broadcast(name + "Changed");
}

void PopPreferenceValue(lua_State *L)
{
	lua_pop(L, 1);
}

int PreferenceStackTop(lua_State *L)
{
	return lua_gettop(L);
}

std::string PreferenceTraits<bool>::Write(bool value) { return BoolToString(value); }
bool PreferenceTraits<bool>::Read(const std::string &text, bool &out)
{
	bool value;
	if (!BoolFromString(text, value))
		return false;
	out = value;
	return true;
}
void PreferenceTraits<bool>::ReadLua(lua_State *L, int index, bool &out) { LuaReadBool(L, out, index); }
void PreferenceTraits<bool>::PushLua(lua_State *L, bool value) { LuaPushBool(L, value); }

std::string PreferenceTraits<int>::Write(int value) { return IntToString(value); }
bool PreferenceTraits<int>::Read(const std::string &text, int &out)
{
	int value;
	if (!IntFromString(text, value))
		return false;
	out = value;
	return true;
}
void PreferenceTraits<int>::ReadLua(lua_State *L, int index, int &out) { LuaReadInt(L, out, index); }
void PreferenceTraits<int>::PushLua(lua_State *L, int value) { LuaPushInt(L, value); }

std::string PreferenceTraits<unsigned>::Write(unsigned value) { return UnsignedToString(value); }
bool PreferenceTraits<unsigned>::Read(const std::string &text, unsigned &out)
{
	unsigned value;
	if (!UnsignedFromString(text, value))
		return false;
	out = value;
	return true;
}
void PreferenceTraits<unsigned>::ReadLua(lua_State *L, int index, unsigned &out) { LuaReadUnsigned(L, out, index); }
void PreferenceTraits<unsigned>::PushLua(lua_State *L, unsigned value) { LuaPushUnsigned(L, value); }

std::string PreferenceTraits<float>::Write(float value) { return FloatToString(value); }
bool PreferenceTraits<float>::Read(const std::string &text, float &out)
{
	float value;
	if (!TryParseFloatPrefix(text, value))
		return false;
	out = value;
	return true;
}
void PreferenceTraits<float>::ReadLua(lua_State *L, int index, float &out) { LuaReadFloat(L, out, index); }
void PreferenceTraits<float>::PushLua(lua_State *L, float value) { LuaPushFloat(L, value); }

bool PreferenceTraits<std::string>::Read(const std::string &text, std::string &out)
{
	out = text;
	return true;
}
void PreferenceTraits<std::string>::ReadLua(lua_State *L, int index, std::string &out)
{
	// A number gives its text; anything else but a string the empty text.
	if (!LuaReadString(L, out, index))
		out.clear();
}
void PreferenceTraits<std::string>::PushLua(lua_State *L, const std::string &value) { LuaPushString(L, value); }
