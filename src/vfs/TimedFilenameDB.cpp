#include "TimedFilenameDB.h"

#include <memory>

#include "RageException.h"
#include "RageFileDriver.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ThreadedFileWorker.h"

namespace
{
	void Trace(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogTrace("%s", text.c_str());
	}
}

void TimedFilenameDB::CacheFile(const std::string &path)
{
	ASSERT(m_pWorker != nullptr);
	RageFileDriver *child = m_pWorker->GetChildDriver();
	const bool ran = m_pWorker->Run([child, path] { child->GetFilenameDB()->CacheFile(path); }, 5);
	if (!ran)
		Trace(FormatString("CacheFile(%s) failed", path.c_str()));
	// The next look-up copies the child's folder afresh.
	FlushDirCache();
}

void TimedFilenameDB::PopulateFileSet(FileSet &set, const std::string &folder)
{
	ASSERT(m_pWorker != nullptr);
	RageFileDriver *child = m_pWorker->GetChildDriver();
	auto copied = std::make_shared<FileSet>();
	const bool ran =
		m_pWorker->Run([child, folder, copied] { child->GetFilenameDB()->CopyFileSet(folder, *copied); }, 10);
	if (!ran)
	{
		Trace(FormatString("PopulateFileSet(%s) failed", folder.c_str()));
		set.incomplete = true;
		return;
	}

	if (copied->incomplete)
	{
		Trace(FormatString("PopulateFileSet(%s): the device couldn't list it", folder.c_str()));
		m_pWorker->AddFailure();
		set.incomplete = true;
	}
	// The child's private data does not carry over.
	set.files.clear();
	for (File file : copied->files)
	{
		file.driverData = nullptr;
		file.subdirSet = nullptr;
		set.files.insert(file);
	}
}
