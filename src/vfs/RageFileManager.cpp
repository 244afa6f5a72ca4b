#include "RageFileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

#include "ArchHooks.h"
#include "FilenameDB.h"
#include "RageException.h"
#include "RageFileBasic.h"
#include "RageFileDriver.h"
#include "RageFileManagerInternal.h"
#include "RageLog.h"
#include "RageThreads.h"
#include "RageUtil.h"

RageFileManager *FILEMAN = nullptr;

namespace
{
	// Guards the mount list, every reference count and the open-for-writing map.
	RageEvent *g_Mutex = nullptr;
	std::vector<LoadedDriver *> g_pDrivers;
	// Files opened for writing, with the mount that made each.
	std::map<const RageFileBasic *, LoadedDriver *> g_OpenForWriting;
	std::string g_sProgramFolder;

	const char MOUNTPOINTS_TYPE[] = "mountpoints";

	bool EqualNoCase(const std::string &a, const std::string &b)
	{
		return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
	}

	// Shows every mount point as a folder of its parent. Opens nothing.
	class RageFileDriverMountpoints : public RageFileDriver
	{
	public:
		RageFileDriverMountpoints() : RageFileDriver(new FilenameDB) {}
		RageFileBasic *Open(const std::string &, int mode, int &error) override
		{
			error = mode == ModeWrite ? -1 : ENOENT;
			return nullptr;
		}
		void FlushDirCache(const std::string &) override {}

		// Caller holds the manager lock.
		void LoadFromDrivers(const std::vector<LoadedDriver *> &drivers)
		{
			m_pFilenameDB->FlushDirCache();
			for (const LoadedDriver *ld : drivers)
				if (ld->m_sMountPoint != "/")
					m_pFilenameDB->AddFile(ld->m_sMountPoint, 0, 0, nullptr);
		}
	};
	RageFileDriverMountpoints *g_Mountpoints = nullptr;

	void RebuildMountpoints()
	{
		g_Mountpoints->LoadFromDrivers(g_pDrivers);
	}

	void WarnEarly(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogWarning("%s", text.c_str());
		else
			std::fprintf(stderr, "%s\n", text.c_str());
	}

	std::string CutAtLastSlash(const std::string &path)
	{
		const size_t slash = path.rfind('/');
		return slash == std::string::npos ? std::string() : path.substr(0, slash);
	}

	// Follows symbolic links until the path is no link.
	std::string ResolveLinks(std::string path)
	{
		for (;;)
		{
			char buf[512];
			const ssize_t len = readlink(path.c_str(), buf, sizeof(buf));
			if (len == -1 || len == ssize_t(sizeof(buf)))
				return path;
			std::string target(buf, size_t(len));
			if (target.empty() || target[0] != '/')
				target = CutAtLastSlash(path) + "/" + target;
			if (target == path)
				return path;
			path = target;
		}
	}

	std::string FindProgramFolder(const std::string &argv0)
	{
		char buf[4096];
		const ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
		if (len > 0)
			return CutAtLastSlash(std::string(buf, size_t(len)));

		std::string arg = argv0;
		BackslashesToSlashes(arg);
		const bool absolute = arg.empty() || arg[0] == '/';
		std::string result = CutAtLastSlash(arg);
		if (absolute)
			return result;

		if (!result.empty())
			return CutAtLastSlash(ResolveLinks(GetWorkingDirectory() + "/" + arg));

		const char *env = std::getenv("PATH");
		std::vector<std::string> dirs;
		SplitString(env != nullptr ? env : "/usr/bin:/bin", ":", dirs, true);
		for (const std::string &dir : dirs)
		{
			const std::string candidate = dir + "/" + arg;
			if (access(candidate.c_str(), R_OK | X_OK) == 0)
			{
				result = CutAtLastSlash(ResolveLinks(candidate));
				break;
			}
		}
		if (result.empty())
			result = GetWorkingDirectory();
		else if (result[0] != '/')
			result = GetWorkingDirectory() + "/" + result;
		return result;
	}
}

std::string LoadedDriver::GetPath(const std::string &path) const
{
	const std::string &mount = m_sMountPoint;
	if (path.size() >= 2 && path[1] == '@' && !(mount.size() >= 2 && mount[1] == '@'))
		return std::string();
	if (path.size() < mount.size())
		return std::string();
	for (size_t i = 0; i < mount.size(); ++i)
		if (LowerAsciiChar(path[i]) != LowerAsciiChar(mount[i]))
			return std::string();
	return path.substr(mount.size() - 1);
}

RageEvent &ManagerMutex()
{
	return *g_Mutex;
}

const std::vector<LoadedDriver *> &MountList()
{
	return g_pDrivers;
}

void ReferenceAllDrivers(std::vector<LoadedDriver *> &list)
{
	LockMut(*g_Mutex);
	list = g_pDrivers;
	for (LoadedDriver *ld : list)
		++ld->m_iRefs;
}

void UnreferenceAllDrivers(std::vector<LoadedDriver *> &list)
{
	{
		LockMut(*g_Mutex);
		for (LoadedDriver *ld : list)
			--ld->m_iRefs;
		g_Mutex->Broadcast();
	}
	list.clear();
}

bool PathClimbsOut(const std::string &path)
{
	std::vector<std::string> parts;
	SplitString(path, "/", parts, true);
	return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

void NormalizeVirtualPath(std::string &path)
{
	BackslashesToSlashes(path);
	NormalizePath(path, true);
	if (path.empty() || path[0] != '/')
		path = "/" + path;
}

const std::string &RageFileManager::GetProgramFolder()
{
	return g_sProgramFolder;
}

RageFileManager::RageFileManager(const std::string &argv0)
{
	RecordCheckpointString(__FILE__, __LINE__, argv0);
	g_sProgramFolder = FindProgramFolder(argv0);
	if (chdir((g_sProgramFolder + "/").c_str()) == -1)
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("Can't set current working directory to %s", g_sProgramFolder.c_str()), true);

	g_Mutex = new RageEvent("RageFileManager");

	g_Mountpoints = new RageFileDriverMountpoints;
	LoadedDriver *ld = new LoadedDriver;
	ld->m_pDriver = g_Mountpoints;
	ld->m_sType = MOUNTPOINTS_TYPE;
	ld->m_sMountPoint = "/";
	g_pDrivers.push_back(ld);

	Mount("mem", "(cache)", "/@mem");
}

RageFileManager::~RageFileManager()
{
	// No thread uses files any more: nothing is waited for.
	while (!g_pDrivers.empty())
	{
		LoadedDriver *ld = g_pDrivers.front();
		g_pDrivers.erase(g_pDrivers.begin());
		delete ld->m_pDriver;
		delete ld;
	}
	g_Mountpoints = nullptr;
	delete g_Mutex;
	g_Mutex = nullptr;
	m_ProtectedPaths.clear();
}

void RageFileManager::MountInitialFilesystems()
{
	ArchHooks::MountProgramFolders(g_sProgramFolder);
}

void RageFileManager::MountUserFilesystems()
{
	ArchHooks::MountUserFolders(g_sProgramFolder);
}

bool RageFileManager::Mount(const std::string &type, const std::string &rootIn, const std::string &mountPointIn)
{
	std::string root = rootIn, mountPoint = mountPointIn;
	BackslashesToSlashes(root);
	BackslashesToSlashes(mountPoint);

	if (mountPoint.empty() || mountPoint[0] != '/')
		FAIL_M("Mountpoints must be absolute: " + mountPoint);
	if (mountPoint.back() != '/')
		mountPoint += "/";
	const std::string &sRoot = root;
	ASSERT(!sRoot.empty());

	RecordCheckpointString(__FILE__, __LINE__,
			       FormatString("\"%s\", \"%s\", \"%s\"", type.c_str(), root.c_str(), mountPoint.c_str()));

	Unmount(type, root, mountPoint);

	RecordCheckpointString(__FILE__, __LINE__,
			       FormatString("About to make a driver with \"%s\", \"%s\"", type.c_str(), root.c_str()));
	RageFileDriver *driver = CreateDriverByType(type, root);
	if (driver == nullptr)
	{
		const std::string text =
			FormatString("Can't mount unknown VFS type \"%s\", root \"%s\"", type.c_str(), root.c_str());
		RecordCheckpointString(__FILE__, __LINE__, text);
		WarnEarly(text);
		return false;
	}
	RecordCheckpointString(__FILE__, __LINE__, FormatString("Driver %s successfully made.", type.c_str()));

	LoadedDriver *ld = new LoadedDriver;
	ld->m_pDriver = driver;
	ld->m_sType = type;
	ld->m_sRoot = root;
	ld->m_sMountPoint = mountPoint;

	LockMut(*g_Mutex);
	g_pDrivers.insert(g_pDrivers.begin(), ld);
	RebuildMountpoints();
	return true;
}

void RageFileManager::Unmount(const std::string &type, const std::string &rootIn, const std::string &mountPointIn)
{
	std::string root = rootIn, mountPoint = mountPointIn;
	BackslashesToSlashes(root);
	BackslashesToSlashes(mountPoint);
	if (!mountPoint.empty() && mountPoint.back() != '/')
		mountPoint += "/";

	std::vector<LoadedDriver *> removed;
	g_Mutex->Lock();
	for (size_t i = 0; i < g_pDrivers.size();)
	{
		LoadedDriver *ld = g_pDrivers[i];
		// The mount-point folders stay for as long as the manager lives.
		const bool matches = ld->m_pDriver != g_Mountpoints && (type.empty() || EqualNoCase(type, ld->m_sType)) &&
				     (root.empty() || EqualNoCase(root, ld->m_sRoot)) &&
				     (mountPoint.empty() || EqualNoCase(mountPoint, ld->m_sMountPoint));
		if (!matches)
		{
			++i;
			continue;
		}
		++ld->m_iRefs;
		removed.push_back(ld);
		g_pDrivers.erase(g_pDrivers.begin() + long(i));
	}
	RebuildMountpoints();
	g_Mutex->Unlock();

	// Wait for every other user of the removed drivers (listings, open
	// written files) to let go.
	for (LoadedDriver *ld : removed)
	{
		g_Mutex->Lock();
		while (ld->m_iRefs > 1)
			g_Mutex->Wait();
		g_Mutex->Unlock();
		delete ld->m_pDriver;
		delete ld;
	}
}

void RageFileManager::Remount(const std::string &mountPoint, const std::string &newRoot)
{
	RageFileDriver *driver = GetFileDriver(mountPoint);
	if (driver == nullptr)
	{
		if (LOG != nullptr)
			LOG->LogWarning("Remount(%s,%s): mountpoint not found", mountPoint.c_str(), newRoot.c_str());
		return;
	}

	if (driver->Remount(newRoot))
	{
		driver->FlushDirCache("");
		std::string root = newRoot;
		BackslashesToSlashes(root);
		LockMut(*g_Mutex);
		for (LoadedDriver *ld : g_pDrivers)
			if (ld->m_pDriver == driver)
				ld->m_sRoot = root;
	}
	else if (LOG != nullptr)
	{
		LOG->LogWarning("Remount(%s,%s): remount failed (does the driver support remounting?)",
				mountPoint.c_str(), newRoot.c_str());
	}
	ReleaseFileDriver(driver);
}

bool RageFileManager::IsMounted(const std::string &mountPoint)
{
	LockMut(*g_Mutex);
	for (const LoadedDriver *ld : g_pDrivers)
		if (EqualNoCase(ld->m_sMountPoint, mountPoint))
			return true;
	return false;
}

void RageFileManager::GetLoadedDrivers(std::vector<DriverLocation> &out)
{
	LockMut(*g_Mutex);
	for (const LoadedDriver *ld : g_pDrivers)
		out.push_back(DriverLocation{ld->m_sType, ld->m_sRoot, ld->m_sMountPoint});
}

RageFileDriver *RageFileManager::GetFileDriver(const std::string &mountPointIn)
{
	std::string mountPoint = mountPointIn;
	BackslashesToSlashes(mountPoint);
	if (!mountPoint.empty() && mountPoint.back() != '/')
		mountPoint += "/";

	LockMut(*g_Mutex);
	for (LoadedDriver *ld : g_pDrivers)
	{
		if (ld->m_sType == MOUNTPOINTS_TYPE || !EqualNoCase(ld->m_sMountPoint, mountPoint))
			continue;
		++ld->m_iRefs;
		return ld->m_pDriver;
	}
	return nullptr;
}

void RageFileManager::ReleaseFileDriver(RageFileDriver *pDriver)
{
	ASSERT(pDriver != nullptr);
	LockMut(*g_Mutex);
	size_t i;
	for (i = 0; i < g_pDrivers.size(); ++i)
		if (g_pDrivers[i]->m_pDriver == pDriver)
			break;
	ASSERT(i != g_pDrivers.size());
	--g_pDrivers[i]->m_iRefs;
	g_Mutex->Broadcast();
}

std::string RageFileManager::ResolvePath(const std::string &pathIn)
{
	std::string path = pathIn;
	NormalizeVirtualPath(path);
	if (PathClimbsOut(path))
		return std::string();

	std::string resolved = path;
	{
		ReferencedDrivers refs;
		for (const LoadedDriver *ld : refs.List())
		{
			if (ld->GetPath(path).empty() || ld->m_sRoot.empty())
				continue;
			if (ld->m_sType != "dir" && ld->m_sType != "dirro")
				continue;
			if (path.compare(0, ld->m_sMountPoint.size(), ld->m_sMountPoint) != 0)
				continue;
			resolved = ld->m_sRoot + "/" + path.substr(ld->m_sMountPoint.size());
			break;
		}
	}
	NormalizeVirtualPath(resolved);
	return resolved;
}

void RageFileManager::ProtectPath(const std::string &pathIn)
{
	std::string path = pathIn;
	NormalizeVirtualPath(path);
	m_ProtectedPaths.insert(LowerAscii(path));
}

bool RageFileManager::IsPathProtected(const std::string &pathIn)
{
	std::string path = pathIn;
	NormalizeVirtualPath(path);
	return m_ProtectedPaths.count(LowerAscii(path)) != 0;
}

RageFileBasic *RageFileManager::Open(const std::string &pathIn, int mode, int &error)
{
	error = ENOENT;
	if ((mode & ModeWrite) && (pathIn.starts_with("/Save/") || pathIn.starts_with("Save/")))
		mode |= ModeSyncOnClose;

	std::string path = pathIn;
	NormalizeVirtualPath(path);
	// Nothing outside the mount roots is reachable.
	if (PathClimbsOut(path))
	{
		error = (mode & ModeWrite) ? EACCES : ENOENT;
		return nullptr;
	}

	std::vector<LoadedDriver *> drivers;
	ReferenceAllDrivers(drivers);

	RageFileBasic *file = nullptr;
	if (mode & ModeWrite)
	{
		std::vector<std::pair<size_t, int>> candidates; // mount index, missing components
		for (size_t i = 0; i < drivers.size(); ++i)
		{
			const std::string driverPath = drivers[i]->GetPath(path);
			if (driverPath.empty())
				continue;
			const int missing = drivers[i]->m_pDriver->CountMissingComponents(driverPath);
			if (missing != -1)
				candidates.emplace_back(i, missing);
		}
		std::stable_sort(candidates.begin(), candidates.end(),
				 [](const auto &a, const auto &b) { return a.second < b.second; });

		if (candidates.empty())
		{
			error = EEXIST;
			UnreferenceAllDrivers(drivers);
			return nullptr;
		}
		// Never write into a mount that the holder of the current copy hides.
		const size_t limit = candidates.front().second == 0 ? candidates.front().first : drivers.size();

		error = 0;
		for (const auto &[index, missing] : candidates)
		{
			if (index > limit)
				continue;
			LoadedDriver *ld = drivers[index];
			const std::string sDriverPath = ld->GetPath(path);
			ASSERT(!sDriverPath.empty());
			int driverError = 0;
			file = ld->m_pDriver->Open(sDriverPath, mode, driverError);
			if (file != nullptr)
			{
				// The mount stays referenced until CloseForWriting has finished
				// with the file, so an unmount waits for it.
				LockMut(*g_Mutex);
				g_OpenForWriting[file] = ld;
				++ld->m_iRefs;
				break;
			}
			if (error == 0 && driverError != -1)
				error = driverError;
		}
		if (file == nullptr && error == 0)
			error = EEXIST;
	}
	else
	{
		for (LoadedDriver *ld : drivers)
		{
			const std::string driverPath = ld->GetPath(path);
			if (driverPath.empty())
				continue;
			int driverError = 0;
			file = ld->m_pDriver->Open(driverPath, mode, driverError);
			if (file != nullptr)
				break;
			if (driverError != ENOENT)
				error = driverError;
		}
	}

	UnreferenceAllDrivers(drivers);
	return file;
}

bool RageFileManager::CloseForWriting(RageFileBasic *file, const std::string &pathIn, bool commit, std::string &error)
{
	LoadedDriver *ld;
	{
		LockMut(*g_Mutex);
		auto it = g_OpenForWriting.find(file);
		if (it == g_OpenForWriting.end())
			FAIL_M(FormatString("No recorded driver for file: %s", pathIn.c_str()));
		ld = it->second;
		g_OpenForWriting.erase(it);
		// The reference taken when the file was opened keeps the mount alive.
	}

	bool ok = false;
	if (commit)
	{
		ok = file->Close();
		if (!ok)
			error = file->GetError();
	}
	else
	{
		error.clear();
	}
	if (!ok && error.empty())
		error = "Not saved";

	delete file;

	std::string path = pathIn;
	NormalizeVirtualPath(path);
	const std::string driverPath = ld->GetPath(path);
	if (!driverPath.empty())
		ld->m_pDriver->GetFilenameDB()->CacheFile(driverPath);

	LockMut(*g_Mutex);
	--ld->m_iRefs;
	g_Mutex->Broadcast();
	return ok;
}
