#pragma once
// A GTK 3 loading window: the splash picture, the text and a progress bar,
// top to bottom, centred on the screen. One per process at a time.

#include "LoadingWindow.h"

typedef struct _GdkPixbuf GdkPixbuf;

class LoadingWindow_Gtk : public LoadingWindow
{
public:
	std::string Init() override;
	~LoadingWindow_Gtk() override;

	void SetText(const std::string &sText) override;
	void SetIcon(const RageSurface *pIcon) override;
	void SetSplash(const RageSurface *pSplash) override;
	void SetProgress(int32_t iProgress) override;
	void SetTotalWork(int32_t iTotalWork) override;
	void SetIndeterminate(bool bIndeterminate) override;

	// The bar's share for progress of total work: 0 for a total below 1.
	static double ProgressFraction(int32_t iProgress, int32_t iTotalWork);
};

// The surface as a new RGBA pixbuf, or null; the caller drops the reference.
GdkPixbuf *SurfaceToPixbuf(const RageSurface *pSurface);
