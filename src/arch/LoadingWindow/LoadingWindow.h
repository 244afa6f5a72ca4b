#pragma once
// The start-up window. Least form: a window that shows nothing, as the
// window is when "ShowLoadingWindow" is off.

#include <string>

struct RageSurface;

class LoadingWindow
{
public:
	// Null only when no window at all can be made.
	static LoadingWindow *Create();
	virtual ~LoadingWindow();

	virtual void SetIcon(const RageSurface *pIcon) {}
	virtual void SetSplash(const RageSurface *pSplash) {}
	virtual void SetText(const std::string &sText) {}

protected:
	LoadingWindow();
};
