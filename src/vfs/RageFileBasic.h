#pragma once
// The interface of every open file: driver file objects, wrappers and the RageFile handle.

#include <cstddef>
#include <cstdint>
#include <string>

// Bits of the open mode word. Exactly one of ModeRead and ModeWrite is set;
// the rest are passed to the driver, which decides what they mean.
enum RageFileMode : int
{
	ModeRead = 1,
	ModeWrite = 2,
	ModeInPlace = 4,     // write the target itself, not a temporary file moved into place
	ModeSyncOnClose = 8, // force the file and its folder to disk on commit
	ModeAppend = 16,     // with ModeInPlace: append instead of truncating
};

// Every call that can fail returns -1 (or false) and leaves a text for GetError.
class RageFileBasic
{
public:
	virtual ~RageFileBasic() = default;

	virtual std::string GetError() const = 0;
	virtual void ClearError() = 0;
	virtual bool AtEOF() const = 0;

	// Absolute offset; the new position or -1.
	virtual int Seek(int offset) = 0;
	// whence 0 from the start, 1 from the current position, 2 from the end.
	virtual int Seek(int offset, int whence) = 0;
	virtual int Tell() const = 0;

	// Bytes read, 0 at the end, -1 on error.
	virtual int ReadBuffer(void *buffer, size_t bytes) = 0;
	// Up to `bytes` bytes (-1: the rest of the file), replacing `out`.
	virtual int Read(std::string &out, int bytes = -1) = 0;
	// Whole elements read, or -1.
	virtual int Read(void *buffer, size_t size, int count) = 0;

	virtual int Write(const void *buffer, size_t bytes) = 0;
	virtual int WriteString(const std::string &text) = 0;
	// Whole elements written, or -1.
	virtual int Write(const void *buffer, size_t size, int count) = 0;

	virtual int Flush() = 0;
	// A file object's last chance to commit its data; false on failure.
	virtual bool Close() = 0;

	// The operating-system path behind the object; empty when there is none.
	virtual std::string GetRealPath() const = 0;
	// An independent object on the same file at the same position, owned by the caller.
	virtual RageFileBasic *Copy() const = 0;

	// One line without its line end: 1 read, 0 at the end, -1 on error.
	virtual int GetLine(std::string &out) = 0;
	// Writes the text and "\r\n"; -1 on error.
	virtual int PutLine(const std::string &text) = 0;

	// Switching on restarts the running CRC-32 from 0.
	virtual void SetCRC32Tracking(bool on) = 0;
	// False while tracking is off.
	virtual bool GetCRC32(uint32_t *out) = 0;

	virtual int GetFileSize() const = 0;
	// -1 when no operating-system descriptor is behind the object.
	virtual int GetFileDescriptor() const = 0;
};
