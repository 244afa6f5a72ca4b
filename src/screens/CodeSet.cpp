#include "CodeSet.h"

#include "MappedInput.h"
#include "MessageManager.h"
#include "PlayerNumber.h"
#include "RageUtil.h"
#include "ThemeManager.h"

namespace
{
	CodeSet::Matcher g_pMatcher = nullptr;
}

CodeSet::Matcher CodeSet::SetMatcher(Matcher pMatcher)
{
	Matcher pOld = g_pMatcher;
	g_pMatcher = pMatcher;
	return pOld;
}

void CodeSet::Load(const std::string &sGroup)
{
	if (THEME == nullptr || !THEME->HasMetric(sGroup, "CodeNames"))
		return;
	std::vector<std::string> asEntries;
	SplitString(THEME->GetMetric(sGroup, "CodeNames"), ",", asEntries, true);
	for (const std::string &sEntry : asEntries)
	{
		std::vector<std::string> asParts;
		SplitString(sEntry, "=", asParts, true);
		if (asParts.empty())
			continue;
		const std::string sMetric = "Code" + asParts[0];
		m_asCodeNames.push_back(asParts.size() > 1 ? asParts[1] : asParts[0]);
		m_asCodeTexts.push_back(THEME->HasMetric(sGroup, sMetric) ? THEME->GetMetric(sGroup, sMetric) : std::string());
	}
}

std::string CodeSet::GetEnteredCode(const MappedInput &input) const
{
	if (g_pMatcher == nullptr)
		return std::string();
	for (size_t i = 0; i < m_asCodeNames.size(); ++i)
	{
		// An empty code never matches.
		if (!m_asCodeTexts[i].empty() && g_pMatcher(input, m_asCodeNames[i], m_asCodeTexts[i]))
			return m_asCodeNames[i];
	}
	return std::string();
}

bool CodeSet::InputMessage(const MappedInput &input, Message &msg) const
{
	const std::string sName = GetEnteredCode(input);
	if (sName.empty())
		return false;
	msg.SetParam("Name", sName);
	if (input.pn >= 0 && input.pn < NUM_PlayerNumber)
		msg.SetParam("PlayerNumber", "PlayerNumber_" + PlayerNumberToString(input.pn));
	return true;
}
