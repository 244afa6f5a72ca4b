#pragma once
// The start-up window: a splash picture, a line of text and a progress bar
// shown while the game loads, before the display exists. Create picks the
// kind; every operation runs on the main thread.

#include <cstdint>
#include <string>

struct RageSurface;

class LoadingWindow
{
public:
	// A null window when "ShowLoadingWindow" is off; else the first kind that
	// sets up. Null only when no kind could.
	static LoadingWindow *Create();

	// Empty on success, else why the window can't be shown.
	virtual std::string Init() { return std::string(); }
	virtual ~LoadingWindow();

	virtual void SetText(const std::string &sText) {}
	// The surfaces are only borrowed for the call.
	virtual void SetIcon(const RageSurface *pIcon) {}
	virtual void SetSplash(const RageSurface *pSplash) {}
	virtual void SetProgress(int32_t iProgress) { m_iProgress = iProgress; }
	virtual void SetTotalWork(int32_t iTotalWork) { m_iTotalWork = iTotalWork; }
	virtual void SetIndeterminate(bool bIndeterminate) { m_bIndeterminate = bIndeterminate; }

	int32_t GetProgress() const { return m_iProgress; }
	int32_t GetTotalWork() const { return m_iTotalWork; }
	bool GetIndeterminate() const { return m_bIndeterminate; }

protected:
	LoadingWindow();

	int32_t m_iProgress = 0;
	int32_t m_iTotalWork = 1;
	bool m_bIndeterminate = false;
};
