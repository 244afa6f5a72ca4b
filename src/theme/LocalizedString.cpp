#include "LocalizedString.h"

#include "RageLog.h"
#include "SubscriptionManager.h"
#include "ThemeManager.h"

namespace
{
	// Both constant-initialised, so static localized strings of any source
	// file may be built before this file's initialisers run.
	SubscriptionManager<LocalizedString> g_Subscribers;
	LocalizedString::MakeLocalizer g_pMakeLocalizer = LocalizedStringImplDefault::Create;

	// The language files hold a line break of a name as the two characters "\n".
	std::string LanguageFileKey(const std::string &name)
	{
		std::string key;
		for (size_t i = 0; i < name.size(); ++i)
		{
			if (name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
				continue;
			key += name[i] == '\n' ? std::string("\\n") : std::string(1, name[i]);
		}
		return key;
	}
}

ILocalizedStringImpl *LocalizedStringImplDefault::Create()
{
	return new LocalizedStringImplDefault;
}

void LocalizedStringImplDefault::Load(const std::string & /* group */, const std::string &name)
{
	m_sValue = name;
}

const std::string &LocalizedStringImplDefault::GetText() const
{
	return m_sValue;
}

LocalizedString::LocalizedString(const std::string &group, const std::string &name)
	: m_sGroup(group), m_sName(name)
{
	g_Subscribers.Subscribe(this);
	CreateImpl();
}

LocalizedString::LocalizedString(const LocalizedString &other)
	: LocalizedString(other.m_sGroup, other.m_sName)
{
}

LocalizedString::~LocalizedString()
{
	g_Subscribers.Unsubscribe(this);
	delete m_pImpl;
}

void LocalizedString::CreateImpl()
{
	delete m_pImpl;
	m_pImpl = g_pMakeLocalizer();
	m_pImpl->Load(m_sGroup, m_sName);
}

void LocalizedString::Load(const std::string &group, const std::string &name)
{
	m_sGroup = group;
	m_sName = name;
	CreateImpl();
}

const std::string &LocalizedString::GetValue() const
{
	return m_pImpl->GetText();
}

void LocalizedString::SetLocalizerFactory(MakeLocalizer factory)
{
	g_pMakeLocalizer = factory;
	if (g_Subscribers.m_pSubscribers == nullptr)
		return;
	for (LocalizedString *localized : *g_Subscribers.m_pSubscribers)
		localized->CreateImpl();
}

ILocalizedStringImpl *LocalizedStringImplThemeMetric::Create()
{
	return new LocalizedStringImplThemeMetric;
}

void LocalizedStringImplThemeMetric::Load(const std::string &group, const std::string &name)
{
	m_sGroup = group;
	m_sName = name;
	Reread();
}

void LocalizedStringImplThemeMetric::Reread()
{
	if (m_sName.empty() || THEME == nullptr || THEME->GetCurThemeName().empty())
		return;
	m_currentValue = THEME->GetString(m_sGroup, m_sName);
	// A string missing from the language files (its report answered with
	// Ignore) reads as its name, never as an empty text.
	if (m_currentValue.empty() && !THEME->HasString(m_sGroup, LanguageFileKey(m_sName)))
		m_currentValue = m_sName;
	m_Value.MakeNil();
}

const std::string &LocalizedStringImplThemeMetric::GetText() const
{
	if (m_Value.IsSet())
		return m_currentValue;
	const std::string language =
		THEME != nullptr && !THEME->GetCurThemeName().empty() ? THEME->GetCurLanguage() : std::string("current");
	if (LOG != nullptr)
		LOG->LogWarning("Missing translation for %s in the %s language.", m_sName.c_str(), language.c_str());
	return m_sName;
}
