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
	void CollectGarbage(int iMode);
	void Update(float fDeltaTime);
	// Every held texture forgets its renderer texture (the renderer lost its
	// GL context), so that it is made again.
	void InvalidateAllTextures();
};

// Null until the main routine creates it.
extern RageTextureManager *TEXTUREMAN;
