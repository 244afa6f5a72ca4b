#pragma once
// Lets a caller (movie textures) write a frame straight into memory the
// renderer uploads from. Made by RageDisplay::CreateTextureLock; the caller
// owns and deletes it.

#include "RageDisplay.h"

class RageSurface;

class RageTextureLock
{
public:
	virtual ~RageTextureLock() = default;

	// Points the surface's pixel memory (which must be none) at memory the
	// renderer uploads from; the surface does not own it.
	virtual void Lock(TextureHandle iTexHandle, RageSurface *pSurface) = 0;
	// Releases the memory; when bChanged, the texture gets its contents.
	virtual void Unlock(RageSurface *pSurface, bool bChanged = true) = 0;
};
