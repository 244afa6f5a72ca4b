#include "RageSound.h"

#include "ManagerCallLog.h"
#include "RageFileManager.h"
#include "RageLog.h"

bool RageSound::Load(const std::string &sPath, bool bPrecache, const RageSoundPlayParams *)
{
	m_sPath.clear();
	if (sPath.empty() || FILEMAN == nullptr || !FILEMAN->IsAFile(sPath))
	{
		if (LOG != nullptr)
			LOG->LogWarning("RageSound::Load: \"%s\" doesn't exist", sPath.c_str());
		return false;
	}
	m_sPath = sPath;
	return true;
}

void RageSound::Play(bool bIsAction, const RageSoundPlayParams *)
{
	if (m_sPath.empty())
	{
		if (LOG != nullptr)
			LOG->LogTrace("RageSound::Play: sound not loaded");
		return;
	}
	ManagerCallLog::Record("RageSound::Play(" + m_sPath + ")");
}
