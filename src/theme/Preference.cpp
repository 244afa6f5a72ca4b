#include "Preference.h"

#include "RageUtil.h"
#include "SubscriptionManager.h"

namespace
{
	// Constant-initialised, so preferences built by any static initialiser
	// find it ready.
	SubscriptionManager<IPreference> g_Subscribers;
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

IPreference *IPreference::FindByName(const std::string &name)
{
	if (g_Subscribers.m_pSubscribers == nullptr)
		return nullptr;
	for (IPreference *preference : *g_Subscribers.m_pSubscribers)
	{
		const std::string &candidate = preference->GetName();
		if (candidate.size() == name.size() && CompareNoCase(candidate, name) == 0)
			return preference;
	}
	return nullptr;
}

void IPreference::LoadAllDefaults()
{
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	for (IPreference *preference : *g_Subscribers.m_pSubscribers)
		preference->LoadDefault();
}

namespace PreferenceText
{
	std::string Write(bool value) { return BoolToString(value); }
	std::string Write(int value) { return IntToString(value); }
	std::string Write(unsigned value) { return UnsignedToString(value); }
	std::string Write(float value) { return FloatToString(value); }
	std::string Write(const std::string &value) { return value; }

	bool Read(const std::string &text, bool &out)
	{
		return BoolFromString(text, out);
	}

	bool Read(const std::string &text, int &out)
	{
		int value;
		if (!IntFromString(text, value))
			return false;
		out = value;
		return true;
	}

	bool Read(const std::string &text, unsigned &out)
	{
		unsigned value;
		if (!UnsignedFromString(text, value))
			return false;
		out = value;
		return true;
	}

	bool Read(const std::string &text, float &out)
	{
		float value;
		if (!TryParseFloatPrefix(text, value))
			return false;
		out = value;
		return true;
	}

	bool Read(const std::string &text, std::string &out)
	{
		out = text;
		return true;
	}
}
