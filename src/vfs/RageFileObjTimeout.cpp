#include "RageFileObjTimeout.h"

#include <cstring>
#include <memory>
#include <vector>

#include "ThreadedFileWorker.h"

namespace
{
	constexpr float OPERATION_SECONDS = 5;
	const char TIMED_OUT[] = "Operation timed out";
}

RageFileObjTimeout::RageFileObjTimeout(ThreadedFileWorker *worker, RageFileBasic *file, int fileSize, int mode)
	: m_pWorker(worker), m_pFile(file), m_iFileSize(fileSize), m_iMode(mode)
{
}

RageFileObjTimeout::RageFileObjTimeout(const RageFileObjTimeout &other, RageFileBasic *file)
	: RageFileObj(other), m_pWorker(other.m_pWorker), m_pFile(file), m_iFileSize(other.m_iFileSize),
	  m_iMode(other.m_iMode)
{
}

RageFileObjTimeout::~RageFileObjTimeout()
{
	if (m_pFile != nullptr)
		GiveUp();
}

void RageFileObjTimeout::GiveUp() const
{
	RageFileBasic *file = m_pFile;
	m_pFile = nullptr;
	if (file != nullptr)
		m_pWorker->RunAlways([file] { delete file; });
}

int RageFileObjTimeout::RunOnFile(std::function<int(RageFileBasic &)> work)
{
	if (m_pFile == nullptr)
	{
		SetError(TIMED_OUT);
		return -1;
	}

	struct Result
	{
		int value = -1;
		std::string error;
	};
	auto result = std::make_shared<Result>();
	RageFileBasic *file = m_pFile;
	const bool ran = m_pWorker->Run(
		[file, work, result] {
			result->value = work(*file);
			if (result->value == -1)
				result->error = file->GetError();
		},
		OPERATION_SECONDS);

	if (!ran)
	{
		GiveUp();
		SetError(TIMED_OUT);
		return -1;
	}
	if (result->value == -1)
	{
		m_pWorker->AddFailure();
		SetError(result->error);
	}
	return result->value;
}

int RageFileObjTimeout::SeekInternal(int offset)
{
	return RunOnFile([offset](RageFileBasic &file) { return file.Seek(offset); });
}

int RageFileObjTimeout::ReadInternal(void *buffer, size_t bytes)
{
	// The worker reads into shared memory: a late read must not land in a
	// caller that has gone.
	auto shared = std::make_shared<std::vector<char>>(bytes, 0);
	const int got = RunOnFile(
		[shared](RageFileBasic &file) { return file.ReadBuffer(shared->data(), shared->size()); });
	if (got > 0)
		std::memcpy(buffer, shared->data(), size_t(got));
	return got;
}

int RageFileObjTimeout::WriteInternal(const void *buffer, size_t bytes)
{
	auto shared = std::make_shared<std::string>(static_cast<const char *>(buffer), bytes);
	return RunOnFile([shared](RageFileBasic &file) { return file.Write(shared->data(), shared->size()); });
}

int RageFileObjTimeout::FlushInternal()
{
	return RunOnFile([](RageFileBasic &file) { return file.Flush(); });
}

bool RageFileObjTimeout::Close()
{
	if (m_pFile == nullptr)
		return !(m_iMode & ModeWrite);

	if ((m_iMode & ModeWrite) && Flush() == -1)
		return false;

	struct Result
	{
		bool value = false;
		std::string error;
	};
	auto result = std::make_shared<Result>();
	RageFileBasic *file = m_pFile;
	const bool ran = m_pWorker->Run(
		[file, result] {
			result->value = file->Close();
			if (!result->value)
				result->error = file->GetError();
		},
		OPERATION_SECONDS);
	GiveUp();

	if (!ran)
	{
		SetError(TIMED_OUT);
		return false;
	}
	if (!result->value)
		SetError(result->error);
	return result->value;
}

RageFileBasic *RageFileObjTimeout::Copy() const
{
	RageFileBasic *copy = nullptr;
	if (m_pFile != nullptr)
	{
		auto result = std::make_shared<RageFileBasic *>(nullptr);
		RageFileBasic *file = m_pFile;
		if (m_pWorker->Run([file, result] { *result = file->Copy(); }, OPERATION_SECONDS))
		{
			copy = *result;
		}
		else
		{
			GiveUp();
			m_pWorker->RunAlways([result] {
				delete *result;
				*result = nullptr;
			});
		}
	}
	return new RageFileObjTimeout(*this, copy);
}
