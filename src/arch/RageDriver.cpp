#include "RageDriver.h"

#include <algorithm>

#include "RageException.h"
#include "RageUnicode.h"

bool DriverNameLess::operator()(const std::string &a, const std::string &b) const
{
	const size_t common = std::min(a.size(), b.size());
	for (size_t i = 0; i < common; ++i)
	{
		const signed char ca = static_cast<signed char>(UpperCaseTable[static_cast<unsigned char>(a[i])]);
		const signed char cb = static_cast<signed char>(UpperCaseTable[static_cast<unsigned char>(b[i])]);
		if (ca != cb)
			return ca < cb;
	}
	return a.size() < b.size();
}

RegisterRageDriver::RegisterRageDriver(DriverRegistry &registry, const std::string &sName, RageDriverFactory pfn)
{
	if (registry.m_pRegistrees == nullptr)
		registry.m_pRegistrees = new std::map<std::string, RageDriverFactory, DriverNameLess>;
	auto *m_pRegistrees = registry.m_pRegistrees;
	ASSERT(m_pRegistrees->find(sName) == m_pRegistrees->end());
	(*m_pRegistrees)[sName] = pfn;
}

RageDriver *CreateDriverByName(const DriverRegistry &registry, const std::string &sName)
{
	if (registry.m_pRegistrees == nullptr)
		return nullptr;
	auto it = registry.m_pRegistrees->find(sName);
	if (it == registry.m_pRegistrees->end())
		return nullptr;
	return it->second();
}
