#include "ImageCache.h"

#include "ManagerCallLog.h"

ImageCache *IMAGECACHE = nullptr;

ImageCache::ImageCache()
{
	ManagerCallLog::Record("new ImageCache");
}

ImageCache::~ImageCache()
{
	ManagerCallLog::Record("delete ImageCache");
}
