#pragma once
// The platform hooks: everything between the game and the operating system
// that is neither file, window, sound nor input. Exactly one object exists,
// of the platform's class, reachable as HOOKS and as "HOOKS" in Lua. The base
// class gives safe defaults, so a platform overrides only what it has.

#include <atomic>
#include <ctime>
#include <string>
#include <vector>

// What the platform says about the songs folder.
struct SongsFolderInfo
{
	bool FilesApp = false;
	std::string Device;
	std::string Path; // operating-system folder behind "/Songs/", no trailing slash; empty when none
};

// One mount made at start-up.
struct FolderMount
{
	std::string type; // "dir" or "dirro"
	std::string root;
	std::string mountPoint;
};

class ArchHooks
{
public:
	// Creates the platform's hooks object; the caller stores it in HOOKS and calls Init.
	static ArchHooks *Create();

	ArchHooks() = default;
	virtual ~ArchHooks() = default;
	ArchHooks(const ArchHooks &) = delete;
	ArchHooks &operator=(const ArchHooks &) = delete;

	// The virtual operations keep this order.
	virtual void Init() {}
	virtual std::string GetArchName() const { return "generic"; }
	virtual void LogPlatformInfo() {}
	virtual void OnFatalError() {}
	// True makes the main routine end: another copy of the game runs.
	virtual bool AnotherInstanceRunning(int argc, char **argv) { return false; }
	// Sets the system clock to a local broken-down time.
	virtual void SetSystemTime(struct tm time) {}
	virtual void BoostAppPriority() {}
	virtual void RestoreAppPriority() {}
	// On the render thread once its drawing context is current there.
	virtual void PrepareRenderThread() {}
	virtual float GetScreenAspectRatio() const = 0;
	// Logs a warning and gives "" unless the platform has a clipboard.
	virtual std::string GetClipboard();
	virtual void OnPreferencesRead() {}
	virtual void SetExposeFiles(bool expose) {}
	virtual SongsFolderInfo GetSongsFolderInfo();
	virtual bool CanChooseFolder() { return false; }
	// The folder the user picked; "" when none.
	virtual std::string ChooseFolder(const std::string &title, const std::string &startFolder) { return ""; }
	// A stored reference for a chosen folder, for platforms that need one; "" here.
	virtual std::string MakeFolderReference(const std::string &folder) { return ""; }
	// The folder behind a stored reference; "" drops the reference.
	virtual std::string ResolveFolderReference(const std::string &stored) { return ""; }
	// Whether the platform needs folder references at all.
	virtual bool NeedsFolderReferences() { return false; }

	// Publishes HOOKS as the Lua global "HOOKS". Needs the Lua manager.
	static void RegisterWithLua();

	bool AppHasFocus() const { return m_bAppHasFocus; }
	// A window driver reports focus changes here.
	void SetAppFocus(bool hasFocus);
	// Whether the focus changed since the last call; clears the flag.
	bool TakeFocusChange();

	static void RequestWindowToggle();
	static bool TakeWindowToggleRequest();
	static void ReportDisplayResized();
	static bool TakeDisplayResized();

	// The language code of the system's LANG for the theme's language files.
	static std::string GetSystemLanguage();

	// Mounts the program folder read-only at "/" and, with "/Portable.ini"
	// present, its content folders writable.
	static void MountProgramFolders(const std::string &programFolder);
	// Migrates an old per-user folder if there is one, then mounts the
	// content folders of ~/.korrindale writable.
	static void MountUserFolders(const std::string &programFolder);
	// The mounts the two steps make, in order.
	static std::vector<FolderMount> ProgramFolderMounts(const std::string &programFolder, bool portable);
	static std::vector<FolderMount> UserFolderMounts(const std::string &userDataFolder);

private:
	bool m_bAppHasFocus = true;
	bool m_bFocusChanged = false;
};

// The one hooks object; null before creation and after deletion.
extern ArchHooks *HOOKS;

// Set by anything that wants the game to end (quit signals, keys, screens);
// the game loop checks it before every frame. Written from signal handlers
// and other threads, hence atomic.
extern std::atomic<bool> QuitRequested;
