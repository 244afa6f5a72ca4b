#include "ArchHooks.h"

#include "DataFolders.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageThreads.h"

ArchHooks *HOOKS = nullptr;
std::atomic<bool> QuitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "QuitRequested is set inside signal handlers");

namespace
{
	// Guards the window-toggle request, the display-resized flag and every
	// object's focus-changed flag.
	RageMutex &HooksLock()
	{
		static RageMutex *lock = new RageMutex("ArchHooks");
		return *lock;
	}

	bool g_bWindowToggleRequested = false;
	bool g_bDisplayResized = false;

	bool TakeFlag(bool &flag)
	{
		LockMut(HooksLock());
		const bool was = flag;
		flag = false;
		return was;
	}

	void RaiseFlag(bool &flag)
	{
		LockMut(HooksLock());
		flag = true;
	}

	constexpr uint64_t SONGS_LIMIT = 4294967296ULL; // 4 GiB: bigger Songs folders are not copied
}

std::string ArchHooks::GetClipboard()
{
	if (LOG != nullptr)
		LOG->LogWarning("ArchHooks: GetClipboard() NOT IMPLEMENTED");
	return std::string();
}

SongsFolderInfo ArchHooks::GetSongsFolderInfo()
{
	SongsFolderInfo info;
	if (FILEMAN == nullptr)
		return info;
	std::string path = FILEMAN->ResolvePath("/Songs/");
	if (path.compare(0, 6, "/Songs") == 0)
		return info; // no folder mount covers it
	while (path.size() > 1 && path.back() == '/')
		path.pop_back();
	info.Path = path;
	return info;
}

void ArchHooks::SetAppFocus(bool hasFocus)
{
	if (hasFocus == m_bAppHasFocus)
		return;
	m_bAppHasFocus = hasFocus;
	if (LOG != nullptr)
		LOG->LogTrace("App %s focus", hasFocus ? "has" : "doesn't have");
	RaiseFlag(m_bFocusChanged);
}

bool ArchHooks::TakeFocusChange()
{
	return TakeFlag(m_bFocusChanged);
}

void ArchHooks::RequestWindowToggle()
{
	RaiseFlag(g_bWindowToggleRequested);
}

bool ArchHooks::TakeWindowToggleRequest()
{
	return TakeFlag(g_bWindowToggleRequested);
}

void ArchHooks::ReportDisplayResized()
{
	RaiseFlag(g_bDisplayResized);
}

bool ArchHooks::TakeDisplayResized()
{
	return TakeFlag(g_bDisplayResized);
}

std::vector<FolderMount> ArchHooks::ProgramFolderMounts(const std::string &programFolder, bool portable)
{
	std::vector<FolderMount> mounts = {{"dirro", programFolder, "/"}};
	if (portable)
	{
		for (const std::string &name : ContentFolders())
			mounts.push_back({"dir", programFolder + "/" + name, "/" + name});
	}
	return mounts;
}

std::vector<FolderMount> ArchHooks::UserFolderMounts(const std::string &userDataFolder)
{
	std::vector<FolderMount> mounts;
	for (const std::string &name : ContentFolders())
		mounts.push_back({"dir", userDataFolder + "/" + name, "/" + name});
	return mounts;
}

void ArchHooks::MountProgramFolders(const std::string &programFolder)
{
	const std::vector<FolderMount> mounts = ProgramFolderMounts(programFolder, true);
	FILEMAN->Mount(mounts[0].type, mounts[0].root, mounts[0].mountPoint);
	if (!FILEMAN->DoesFileExist("/Portable.ini"))
		return;
	for (size_t i = 1; i < mounts.size(); ++i)
		FILEMAN->Mount(mounts[i].type, mounts[i].root, mounts[i].mountPoint);
}

void ArchHooks::MountUserFolders(const std::string &programFolder)
{
	const std::string home = HomeFolder();
	const std::string userDataFolder = UserDataFolderIn(home);
	MigrateDataFolder(OldSharedFolderIn(home), userDataFolder, false, SONGS_LIMIT);
	for (const FolderMount &mount : UserFolderMounts(userDataFolder))
		FILEMAN->Mount(mount.type, mount.root, mount.mountPoint);
}

void ArchHooks::RegisterWithLua()
{
	lua_State *L = LUA->Get();
	lua_pushstring(L, "HOOKS");
	void **userdata = static_cast<void **>(lua_newuserdata(L, sizeof(void *)));
	*userdata = HOOKS;
	LuaBinding::AttachClassMetatable(L, "ArchHooks", HOOKS);
	lua_settable(L, LUA_GLOBALSINDEX);
	LUA->Release(L);
}

class LunaArchHooks : public Luna<ArchHooks>
{
public:
	static int AppHasFocus(ArchHooks *p, lua_State *L)
	{
		lua_pushboolean(L, p->AppHasFocus());
		return 1;
	}
	static int GetArchName(ArchHooks *p, lua_State *L)
	{
		const std::string name = p->GetArchName();
		lua_pushlstring(L, name.data(), name.size());
		return 1;
	}
	static int GetSongsFolder(ArchHooks *p, lua_State *L)
	{
		const SongsFolderInfo info = p->GetSongsFolderInfo();
		lua_newtable(L);
		lua_pushboolean(L, info.FilesApp);
		lua_setfield(L, -2, "FilesApp");
		lua_pushlstring(L, info.Device.data(), info.Device.size());
		lua_setfield(L, -2, "Device");
		lua_pushlstring(L, info.Path.data(), info.Path.size());
		lua_setfield(L, -2, "Path");
		return 1;
	}

	LunaArchHooks() : Luna<ArchHooks>("ArchHooks")
	{
		ADD_METHOD(AppHasFocus);
		ADD_METHOD(GetArchName);
		ADD_METHOD(GetSongsFolder);
	}
};
LUA_REGISTER_CLASS(ArchHooks)
