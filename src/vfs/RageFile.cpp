#include "RageFile.h"

#include <cstring>

#include "RageException.h"
#include "RageFileManager.h"
#include "RageUtil.h"

RageFile::RageFile(const RageFile &other)
	: RageFileBasic(other), m_pFile(other.m_pFile != nullptr ? other.m_pFile->Copy() : nullptr),
	  m_sPath(other.m_sPath), m_iMode(other.m_iMode)
{
}

RageFile::~RageFile()
{
	Close();
}

RageFileBasic *RageFile::Copy() const
{
	return new RageFile(*this);
}

std::string RageFile::GetShownPath() const
{
	if (m_pFile == nullptr)
		return std::string();
	std::string real = m_pFile->GetRealPath();
	return real.empty() ? m_sPath : real;
}

void RageFile::StoreError(const std::string &error)
{
	if (m_pFile != nullptr)
		m_pFile->ClearError();
	m_sError = error;
}

bool RageFile::Open(const std::string &path, int mode)
{
	ASSERT(FILEMAN != nullptr);
	Close();

	m_sPath = path;
	BackslashesToSlashes(m_sPath);
	m_iMode = mode;

	if ((mode & ModeRead) && (mode & ModeWrite))
	{
		StoreError("Reading and writing are mutually exclusive");
		return false;
	}
	if (!(mode & (ModeRead | ModeWrite)))
	{
		StoreError("Neither reading nor writing specified");
		return false;
	}

	int error = 0;
	m_pFile = FILEMAN->Open(path, mode, error);
	if (m_pFile == nullptr)
	{
		StoreError(strerror(error));
		return false;
	}
	return true;
}

bool RageFile::Close()
{
	if (m_pFile == nullptr)
		return true;
	RageFileBasic *file = m_pFile;
	m_pFile = nullptr;

	if (!(m_iMode & ModeWrite))
	{
		delete file;
		return true;
	}

	std::string error;
	const bool ok = FILEMAN->CloseForWriting(file, m_sPath, true, error);
	if (!ok)
		StoreError(error);
	return ok;
}

void RageFile::Discard()
{
	if (m_pFile == nullptr)
		return;
	RageFileBasic *file = m_pFile;
	m_pFile = nullptr;

	if (m_iMode & ModeWrite)
	{
		std::string ignored;
		FILEMAN->CloseForWriting(file, m_sPath, false, ignored);
		return;
	}
	delete file;
}

void RageFile::CheckOpen() const
{
	if (m_pFile == nullptr)
		FAIL_M(FormatString("File \"%s\" is not open.", m_sPath.c_str()));
}

void RageFile::CheckReading() const
{
	CheckOpen();
	if (!(m_iMode & ModeRead))
		FAIL_M(FormatString("File \"%s\" is not open for reading", m_sPath.c_str()));
}

void RageFile::CheckWriting() const
{
	CheckOpen();
	if (!(m_iMode & ModeWrite))
		FAIL_M(FormatString("File \"%s\" is not open for writing", m_sPath.c_str()));
}

std::string RageFile::GetError() const
{
	if (m_pFile != nullptr)
	{
		std::string error = m_pFile->GetError();
		if (!error.empty())
			return error;
	}
	return m_sError;
}

void RageFile::ClearError()
{
	if (m_pFile != nullptr)
		m_pFile->ClearError();
	m_sError.clear();
}

bool RageFile::AtEOF() const
{
	CheckReading();
	return m_pFile->AtEOF();
}

int RageFile::Seek(int offset)
{
	CheckReading();
	return m_pFile->Seek(offset);
}

int RageFile::Seek(int offset, int whence)
{
	CheckReading();
	return m_pFile->Seek(offset, whence);
}

int RageFile::Tell() const
{
	CheckReading();
	return m_pFile->Tell();
}

int RageFile::ReadBuffer(void *buffer, size_t bytes)
{
	CheckReading();
	return m_pFile->ReadBuffer(buffer, bytes);
}

int RageFile::Read(std::string &out, int bytes)
{
	CheckReading();
	return m_pFile->Read(out, bytes);
}

int RageFile::Read(void *buffer, size_t size, int count)
{
	CheckReading();
	return m_pFile->Read(buffer, size, count);
}

int RageFile::GetLine(std::string &out)
{
	CheckReading();
	return m_pFile->GetLine(out);
}

int RageFile::GetFileSize() const
{
	CheckReading();
	return m_pFile->GetFileSize();
}

int RageFile::GetFileDescriptor() const
{
	CheckReading();
	return m_pFile->GetFileDescriptor();
}

int RageFile::Write(const void *buffer, size_t bytes)
{
	CheckWriting();
	return m_pFile->Write(buffer, bytes);
}

int RageFile::WriteString(const std::string &text)
{
	return Write(text.data(), text.size());
}

int RageFile::Write(const void *buffer, size_t size, int count)
{
	CheckWriting();
	return m_pFile->Write(buffer, size, count);
}

int RageFile::PutLine(const std::string &text)
{
	CheckWriting();
	return m_pFile->PutLine(text);
}

int RageFile::Flush()
{
	if (m_pFile == nullptr)
	{
		StoreError("Not open");
		return -1;
	}
	return m_pFile->Flush();
}

void RageFile::SetCRC32Tracking(bool on)
{
	CheckOpen();
	m_pFile->SetCRC32Tracking(on);
}

bool RageFile::GetCRC32(uint32_t *out)
{
	CheckOpen();
	return m_pFile->GetCRC32(out);
}
