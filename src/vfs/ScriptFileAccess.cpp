#include "ScriptFileAccess.h"

#include "FileSet.h"
#include "RageFileManager.h"
#include "RageUtil.h"

namespace
{
	// Kept in the clear by the credential store; scripts never reach it.
	const char CREDENTIAL_PATH[] = "/Save/Korrindale/Credentials/";
	const char CREDENTIAL_FOLDER[] = "/save/korrindale/credentials/";

	// Normalised, lower-cased, ending in "/" so that folders compare as prefixes.
	std::string FolderKey(const std::string &path)
	{
		std::string key = path;
		NormalizeVirtualPath(key);
		key = LowerAscii(key);
		if (key.back() != '/')
			key += '/';
		return key;
	}

	// The operating-system path behind a virtual path, as a folder key; empty
	// when no folder mount holds it.
	std::string RealFolderKey(const std::string &path)
	{
		if (FILEMAN == nullptr)
			return std::string();
		std::string virtualPath = path;
		NormalizeVirtualPath(virtualPath);
		const std::string real = FILEMAN->ResolvePath(path);
		if (real.empty() || real == virtualPath)
			return std::string();
		return FolderKey(real);
	}

	// Whether `inner` is `outer` or below it; both are folder keys.
	bool IsWithin(const std::string &inner, const std::string &outer)
	{
		return !inner.empty() && !outer.empty() && inner.compare(0, outer.size(), outer) == 0;
	}
}

namespace ScriptFileAccess
{
	bool IsLuaChangeAllowed(const std::string &path)
	{
		std::string copy = path;
		NormalizeVirtualPath(copy);
		copy = LowerAscii(copy);
		if (copy.find("..") != std::string::npos)
			return false;
		if (FILEMAN != nullptr && FILEMAN->IsPathProtected(copy))
			return false;
		for (const char *prefix : {"/songs/", "/downloads/", "/save/"})
			if (copy.starts_with(prefix))
				return true;
		return false;
	}

	bool IsInCredentialFolder(const std::string &path)
	{
		if (IsWithin(FolderKey(path), CREDENTIAL_FOLDER))
			return true;
		// Another mount may show the same folder under a different name.
		return IsWithin(RealFolderKey(path), RealFolderKey(CREDENTIAL_PATH));
	}

	bool TouchesCredentialFolder(const std::string &path)
	{
		if (IsInCredentialFolder(path))
			return true;
		if (IsWithin(CREDENTIAL_FOLDER, FolderKey(path)))
			return true;
		return IsWithin(RealFolderKey(CREDENTIAL_PATH), RealFolderKey(path));
	}
}
