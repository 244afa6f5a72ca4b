#include "RageFileObjDirect.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FramePacing.h"
#include "RageException.h"
#include "RageFileDriverDirectHelpers.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	std::string TempName(const std::string &path, int attempt)
	{
		const std::string suffix = attempt == 0 ? std::string() : FormatString(".%d", attempt);
		return ParentDirectory(path) + "new." + Basename(path) + suffix + ".new";
	}
}

RageFileObjDirect *OpenDirectFileObject(const std::string &path, int mode, int &error)
{
	int fd = -1;
	std::string opened;
	if (mode & ModeRead)
	{
		fd = open(path.c_str(), O_RDONLY);
		if (fd == -1)
		{
			error = errno;
			return nullptr;
		}
		FramePacing::CountFileOpen();
	}
	else
	{
		const bool append = (mode & ModeInPlace) && (mode & ModeAppend);
		const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
		for (int attempt = 0; attempt < 4; ++attempt)
		{
			opened = (mode & ModeInPlace) ? path : TempName(path, attempt);
			fd = open(opened.c_str(), flags, 0666);
			if (fd != -1)
				break;
			const int err = errno;
			if ((mode & ModeInPlace) || attempt == 3 || err == ENOENT)
			{
				error = err;
				return nullptr;
			}
		}
	}

	struct stat st;
	if (fstat(fd, &st) == 0 && (st.st_mode & S_IFDIR) != 0)
	{
		close(fd);
		error = EISDIR;
		return nullptr;
	}
	return new RageFileObjDirect(path, fd, mode, opened);
}

RageFileObjDirect::RageFileObjDirect(const std::string &path, int fd, int mode, const std::string &tempPath)
	: m_iFD(fd), m_iMode(mode), m_sPath(path), m_sTempPath(tempPath)
{
	ASSERT(m_iFD != -1);
	if (m_iMode & ModeWrite)
		AllocateWriteBuffer(65536);
}

bool RageFileObjDirect::IsTempWrite() const
{
	return (m_iMode & ModeWrite) && !(m_iMode & ModeInPlace);
}

RageFileObjDirect::~RageFileObjDirect()
{
	if (m_iFD == -1)
		return;
	if (IsTempWrite())
	{
		// An abandoned write: the target keeps its old contents.
		close(m_iFD);
		m_iFD = -1;
		unlink(m_sTempPath.c_str());
		return;
	}
	RageFileObjDirect::Close();
}

bool RageFileObjDirect::SyncBeforeClose()
{
	if (!(m_iMode & ModeWrite))
		return true;
	if (Flush() == -1)
		return false;
	if (!(m_iMode & ModeSyncOnClose))
		return true;

	if (fsync(m_iFD) == -1)
	{
		const std::string err = strerror(errno);
		LogAtLocation(__FILE__, __LINE__, FormatString("Error synchronizing %s: %s", m_sPath.c_str(), err.c_str()),
			      true);
		SetError(err);
		return false;
	}
	std::string err;
	if (!SyncPathToDisk(ParentDirectory(m_sPath), err))
	{
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("Error synchronizing fsync(%s dir): %s", m_sPath.c_str(), err.c_str()), true);
		SetError(err);
		return false;
	}
	return true;
}

bool RageFileObjDirect::Close()
{
	if (m_iFD == -1)
		return false;

	const bool synced = SyncBeforeClose();
	const int closed = close(m_iFD);
	m_iFD = -1;
	if (closed == -1)
	{
		const std::string err = strerror(errno);
		LogAtLocation(__FILE__, __LINE__, FormatString("Error closing %s: %s", m_sPath.c_str(), err.c_str()), true);
		SetError(err);
		if (IsTempWrite())
			unlink(m_sTempPath.c_str());
		return false;
	}

	if (!IsTempWrite())
		return synced;

	if (!synced || m_bWriteFailed)
	{
		unlink(m_sTempPath.c_str());
		return false;
	}

	if (rename(m_sTempPath.c_str(), m_sPath.c_str()) == -1)
	{
		const std::string err = strerror(errno);
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("Error renaming \"%s\" to \"%s\": %s", m_sTempPath.c_str(), m_sPath.c_str(),
					   err.c_str()),
			      true);
		SetError(err);
		unlink(m_sTempPath.c_str());
		return false;
	}

	if (m_iMode & ModeSyncOnClose)
	{
		std::string err;
		if (!SyncPathToDisk(m_sPath, err))
		{
			LogAtLocation(__FILE__, __LINE__,
				      FormatString("Error synchronizing %s: %s", m_sPath.c_str(), err.c_str()), true);
			SetError(err);
			return false;
		}
		if (!SyncPathToDisk(ParentDirectory(m_sPath), err))
			LogAtLocation(__FILE__, __LINE__,
				      FormatString("Error synchronizing fsync(%s dir): %s", m_sPath.c_str(), err.c_str()),
				      true);
	}
	return true;
}

int RageFileObjDirect::SeekInternal(int offset)
{
	return int(lseek(m_iFD, offset, SEEK_SET));
}

int RageFileObjDirect::ReadInternal(void *buffer, size_t bytes)
{
	const ssize_t got = read(m_iFD, buffer, bytes);
	if (got == -1)
	{
		SetError(strerror(errno));
		return -1;
	}
	return int(got);
}

int RageFileObjDirect::WriteInternal(const void *bufferIn, size_t bytes)
{
	if (IsTempWrite() && m_bWriteFailed)
	{
		SetError("previous write failed");
		return -1;
	}

	const char *buffer = static_cast<const char *>(bufferIn);
	size_t done = 0;
	int err = 0;
	while (done < bytes && err == 0)
	{
		ssize_t wrote = -1;
		for (int tries = 0; tries < 4; ++tries)
		{
			wrote = write(m_iFD, buffer + done, bytes - done);
			if (wrote != -1 || errno != EINTR)
				break;
		}
		if (wrote == -1)
			err = errno;
		else if (wrote == 0)
			err = ENOSPC;
		else
			done += size_t(wrote);
	}

	if (err != 0)
	{
		SetError(strerror(err));
		m_bWriteFailed = true;
		return -1;
	}
	return int(bytes);
}

int RageFileObjDirect::FlushInternal()
{
	if (m_iMode & ModeInPlace)
		return 0;
	if (m_bWriteFailed)
	{
		SetError("previous write failed");
		return -1;
	}
	return 0;
}

int RageFileObjDirect::GetFileSize() const
{
	const off_t here = lseek(m_iFD, 0, SEEK_CUR);
	const off_t end = here == -1 ? -1 : lseek(m_iFD, 0, SEEK_END);
	if (here == -1 || end == -1)
	{
		LogAtLocation(__FILE__, __LINE__,
			      FormatString("Couldn't tell the size of \"%s\": %s", m_sPath.c_str(), strerror(errno)), true);
		return -1;
	}
	lseek(m_iFD, here, SEEK_SET);
	return int(end);
}

RageFileBasic *RageFileObjDirect::Copy() const
{
	int error = 0;
	RageFileObjDirect *copy = OpenDirectFileObject(m_sPath, m_iMode, error);
	if (copy == nullptr)
		RageException::Throw("Couldn't reopen \"%s\": %s", m_sPath.c_str(), strerror(error));
	// The handle's own position: the descriptor may have read ahead into the read buffer.
	copy->Seek(Tell());
	return copy;
}
