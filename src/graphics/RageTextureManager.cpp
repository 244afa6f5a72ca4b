#include "RageTextureManager.h"

#include "ManagerCallLog.h"

RageTextureManager *TEXTUREMAN = nullptr;

RageTextureManager::RageTextureManager()
{
	ManagerCallLog::Record("new RageTextureManager");
}

RageTextureManager::~RageTextureManager()
{
	ManagerCallLog::Record("delete RageTextureManager");
}

bool RageTextureManager::ApplySettings(int iTextureColorDepth, int iMovieColorDepth, bool bDelayedDelete, int iMaxTextureResolution, bool bHighResolutionTextures, bool bForceMipMaps)
{
	ManagerCallLog::Record("RageTextureManager::ApplySettings");
	return {};
}

void RageTextureManager::ReloadTextures()
{
	ManagerCallLog::Record("RageTextureManager::ReloadTextures");
}

void RageTextureManager::InvalidateAllTextures()
{
	ManagerCallLog::Record("RageTextureManager::InvalidateAllTextures");
}

void RageTextureManager::CollectGarbage(int iMode)
{
	ManagerCallLog::Record("RageTextureManager::CollectGarbage(" + std::to_string(iMode) + ")");
}

void RageTextureManager::Update(float fDeltaTime)
{
	ManagerCallLog::Record("RageTextureManager::Update");
}
