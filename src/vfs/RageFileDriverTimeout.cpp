#include "RageFileDriverTimeout.h"

#include <cerrno>
#include <memory>

#include "RageFileObjTimeout.h"
#include "RageLog.h"
#include "RageUtil.h"
#include "ThreadedFileWorker.h"
#include "TimedFilenameDB.h"

namespace
{
	struct FileDriverEntry_Timeout : public FileDriverEntry
	{
		FileDriverEntry_Timeout() : FileDriverEntry("TIMEOUT") {}
		RageFileDriver *Create(const std::string &root) const override { return new RageFileDriverTimeout(root); }
	};
	const FileDriverEntry_Timeout g_RegisterTimeout;

	constexpr float OPERATION_SECONDS = 5;

	void Trace(const std::string &text)
	{
		if (LOG != nullptr)
			LOG->LogTrace("%s", text.c_str());
	}
}

RageFileDriverTimeout::RageFileDriverTimeout(const std::string &root) : RageFileDriver(new TimedFilenameDB)
{
	m_pWorker = new ThreadedFileWorker(root);
	static_cast<TimedFilenameDB *>(m_pFilenameDB)->SetWorker(m_pWorker);
}

RageFileDriverTimeout::~RageFileDriverTimeout()
{
	delete m_pWorker;
}

void RageFileDriverTimeout::SetDeadline(float seconds)
{
	m_pWorker->SetDeadline(seconds);
}

int RageFileDriverTimeout::GetFailureCount() const
{
	return m_pWorker->GetFailureCount();
}

RageFileBasic *RageFileDriverTimeout::Open(const std::string &path, int mode, int &error)
{
	RageFileDriver *child = m_pWorker->GetChildDriver();
	if (child == nullptr)
	{
		error = ENODEV;
		return nullptr;
	}
	const int effectiveMode = (mode & ModeWrite) ? mode | ModeSyncOnClose : mode;

	struct Result
	{
		RageFileBasic *file = nullptr;
		int error = 0;
		int size = 0;
		bool sizeFailed = false;
	};
	auto result = std::make_shared<Result>();
	const bool ran = m_pWorker->Run(
		[child, path, effectiveMode, result] {
			result->file = child->Open(path, effectiveMode, result->error);
			if (result->file == nullptr || !(effectiveMode & ModeRead))
				return;
			result->size = result->file->GetFileSize();
			if (result->size < 0)
			{
				delete result->file;
				result->file = nullptr;
				result->error = EIO;
				result->sizeFailed = true;
			}
		},
		OPERATION_SECONDS);

	if (!ran)
	{
		// A late object is deleted on the worker when it arrives.
		m_pWorker->RunAlways([result] {
			delete result->file;
			result->file = nullptr;
		});
		Trace(FormatString("Open(%s) failed", path.c_str()));
		error = EFAULT;
		return nullptr;
	}

	error = result->error;
	if (result->file != nullptr)
	{
		auto *file = new RageFileObjTimeout(m_pWorker, result->file, result->size, effectiveMode);
		if (effectiveMode & ModeWrite)
			file->AllocateWriteBuffer(65536);
		if (effectiveMode & ModeRead)
			file->AllocateReadBuffer();
		return file;
	}

	// A file the listing shows that cannot be opened is a device failure.
	if ((effectiveMode & ModeRead) && (result->sizeFailed || GetFileType(path) == FileTypeFile))
		m_pWorker->AddFailure();
	return nullptr;
}

void RageFileDriverTimeout::FlushDirCache(const std::string &path)
{
	RageFileDriver::FlushDirCache(path);
	RageFileDriver *child = m_pWorker->GetChildDriver();
	if (child == nullptr)
		return;
	if (!m_pWorker->Run([child, path] { child->FlushDirCache(path); }, OPERATION_SECONDS))
		Trace(FormatString("FlushDirCache(%s) failed", path.c_str()));
}

bool RageFileDriverTimeout::Move(const std::string &oldPath, const std::string &newPath)
{
	RageFileDriver *child = m_pWorker->GetChildDriver();
	auto result = std::make_shared<bool>(false);
	const bool ran =
		m_pWorker->Run([child, oldPath, newPath, result] { *result = child->Move(oldPath, newPath); },
			       OPERATION_SECONDS);
	m_pFilenameDB->FlushDirCache();
	if (!ran || !*result)
	{
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("RageFileDriverTimeout::Move(%s,%s) failed", oldPath.c_str(), newPath.c_str()),
			      true);
		return false;
	}
	return true;
}

bool RageFileDriverTimeout::Remove(const std::string &path)
{
	RageFileDriver *child = m_pWorker->GetChildDriver();
	auto result = std::make_shared<bool>(false);
	const bool ran = m_pWorker->Run([child, path, result] { *result = child->Remove(path); }, OPERATION_SECONDS);
	m_pFilenameDB->FlushDirCache();
	if (!ran || !*result)
	{
		LogAtLocation(__FILE__, __LINE__, FormatString("RageFileDriverTimeout::Remove(%s) failed", path.c_str()),
			      true);
		return false;
	}
	return true;
}
