#include "CodeSet.h"

#include "RageUtil.h"
#include "ThemeManager.h"

void CodeSet::Load(const std::string &sGroup)
{
	m_asCodeNames.clear();
	if (THEME == nullptr || !THEME->HasMetric(sGroup, "CodeNames"))
		return;
	SplitString(THEME->GetMetric(sGroup, "CodeNames"), ",", m_asCodeNames, true);
}

bool CodeSet::InputMessage(const MappedInput &, Message &) const
{
	return false;
}
