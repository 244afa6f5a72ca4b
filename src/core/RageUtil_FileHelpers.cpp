#include "RageUtil_FileHelpers.h"

#include "RageException.h"
#include "RageFile.h"
#include "RageFileManager.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	constexpr int COPY_CHUNK_BYTES = 32768;
	constexpr int MAX_REDIRECT_HOPS = 100;
}

bool CopyFileContents(RageFileBasic &source, RageFileBasic &destination, std::string &sError)
{
	for (;;)
	{
		std::string sChunk;
		if (source.Read(sChunk, COPY_CHUNK_BYTES) == -1)
		{
			sError = FormatString("read error: %s", source.GetError().c_str());
			return false;
		}
		if (sChunk.empty())
		{
			if (destination.Flush() == -1)
			{
				sError = FormatString("write error: %s", destination.GetError().c_str());
				return false;
			}
			return true;
		}
		if (destination.WriteString(sChunk) == -1)
		{
			sError = FormatString("write error: %s", destination.GetError().c_str());
			return false;
		}
	}
}

bool FileCopy(const std::string &sSourcePath, const std::string &sDestinationPath)
{
	if (CompareNoCase(sSourcePath, sDestinationPath) == 0)
	{
		if (LOG != nullptr)
			LOG->LogWarning("Tried to copy \"%s\" over itself", sSourcePath.c_str());
		return false;
	}

	RageFile source;
	if (!source.Open(sSourcePath, ModeRead))
		return false;
	RageFile destination;
	if (!destination.Open(sDestinationPath, ModeWrite))
		return false;

	std::string sError;
	if (!CopyFileContents(source, destination, sError))
	{
		if (LOG != nullptr)
			LOG->LogWarning("FileCopy(%s,%s): %s", sSourcePath.c_str(), sDestinationPath.c_str(), sError.c_str());
		destination.Discard();
		return false;
	}
	return destination.Close();
}

bool GetFileContents(const std::string &sPath, std::vector<std::string> &lines)
{
	RageFile file;
	if (!file.Open(sPath, ModeRead))
	{
		if (LOG != nullptr)
			LOG->LogWarning("GetFileContents(%s): %s", sPath.c_str(), file.GetError().c_str());
		return false;
	}

	std::string sLine;
	int iResult;
	while ((iResult = file.GetLine(sLine)) == 1)
		lines.push_back(sLine);
	if (iResult == -1)
	{
		// The lines read so far stay; the caller learns that the rest is missing.
		if (LOG != nullptr)
			LOG->LogWarning("GetFileContents(%s): %s", sPath.c_str(), file.GetError().c_str());
		return false;
	}
	return true;
}

bool IsFolderEmpty(const std::string &sPath)
{
	if (sPath.empty())
		return true;
	if (!DoesFileExist(sPath))
		return true;
	std::vector<std::string> entries;
	GetDirListing(sPath, entries, false, false);
	return entries.empty();
}

std::string FollowRedirects(const std::string &sPath)
{
	std::string sCurrent = sPath;
	for (int iHop = 1;; ++iHop)
	{
		if (FileExtension(sCurrent) != "redir")
			return sCurrent;

		std::string sLine;
		GetFileContents(sCurrent, sLine, true);
		if (sLine.empty())
			return std::string();

		std::string sTarget = ParentDirectory(sCurrent) + sLine;
		NormalizePath(sTarget, false);
		const std::string sMask = sTarget + "*";

		std::vector<std::string> matches;
		GetDirListing(sMask, matches, false, true);
		if (matches.empty())
			RageException::Throw("The redirect \"%s\" references a file \"%s\" which doesn't exist.", sCurrent.c_str(),
			                     sMask.c_str());
		if (matches.size() > 1)
			RageException::Throw("The redirect \"%s\" references a file \"%s\" with multiple matches.", sCurrent.c_str(),
			                     sMask.c_str());

		sCurrent = matches[0];
		if (iHop == MAX_REDIRECT_HOPS)
			RageException::Throw("Circular redirect \"%s\".", sCurrent.c_str());
	}
}
