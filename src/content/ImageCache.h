#pragma once
// The image cache.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class ImageCache
{
public:
	ImageCache();
	virtual ~ImageCache();
	ImageCache(const ImageCache &) = delete;
	ImageCache &operator=(const ImageCache &) = delete;
};

// Null until the main routine creates it.
extern ImageCache *IMAGECACHE;
