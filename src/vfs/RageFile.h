#pragma once
// The file handle the program uses: opens a virtual path through FILEMAN, owns
// the file object it gets, checks each call's direction, and commits files
// opened for writing when they are closed.

#include "RageFileBasic.h"

class RageFile : public RageFileBasic
{
public:
	RageFile() = default;
	RageFile(const RageFile &other);
	RageFile &operator=(const RageFile &) = delete;
	~RageFile() override;

	// mode: ModeRead or ModeWrite, plus the driver bits of RageFileMode.
	bool Open(const std::string &path, int mode = ModeRead);
	bool IsOpen() const { return m_pFile != nullptr; }
	// Closes a file opened for writing without committing it.
	void Discard();

	const std::string &GetPath() const { return m_sPath; }
	int GetMode() const { return m_iMode; }
	// The operating-system path when there is one, else the handle's path;
	// empty while nothing is open.
	std::string GetShownPath() const;
	void StoreError(const std::string &error);

	std::string GetError() const override;
	void ClearError() override;
	bool AtEOF() const override;

	int Seek(int offset) override;
	int Seek(int offset, int whence) override;
	int Tell() const override;

	int ReadBuffer(void *buffer, size_t bytes) override;
	int Read(std::string &out, int bytes = -1) override;
	int Read(void *buffer, size_t size, int count) override;

	int Write(const void *buffer, size_t bytes) override;
	int WriteString(const std::string &text) override;
	int Write(const void *buffer, size_t size, int count) override;

	int Flush() override;
	bool Close() override;

	std::string GetRealPath() const override { return std::string(); }
	RageFileBasic *Copy() const override;

	int GetLine(std::string &out) override;
	int PutLine(const std::string &text) override;

	void SetCRC32Tracking(bool on) override;
	bool GetCRC32(uint32_t *out) override;

	int GetFileSize() const override;
	int GetFileDescriptor() const override;

private:
	void CheckOpen() const;
	void CheckReading() const;
	void CheckWriting() const;

	RageFileBasic *m_pFile = nullptr;
	std::string m_sPath;
	std::string m_sError;
	int m_iMode = 0;
};
