#pragma once
// The texture manager: shared, reference-counted textures.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class RageTextureManager
{
public:
	RageTextureManager();
	virtual ~RageTextureManager();
	RageTextureManager(const RageTextureManager &) = delete;
	RageTextureManager &operator=(const RageTextureManager &) = delete;
	bool ApplySettings(int iTextureColorDepth, int iMovieColorDepth, bool bDelayedDelete, int iMaxTextureResolution, bool bHighResolutionTextures, bool bForceMipMaps);
	void ReloadTextures();
	// Every texture forgets its renderer handle (the GL context was replaced)
	// and is made again when next used.
	void InvalidateAllTextures();
	void CollectGarbage(int iMode);
	void Update(float fDeltaTime);
};

// Null until the main routine creates it.
extern RageTextureManager *TEXTUREMAN;
