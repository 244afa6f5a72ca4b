#pragma once
// Buffered base of the file objects that drivers hand out. Subclasses supply
// the four raw primitives; this class keeps the position, the end flag and the
// error text, splits lines, buffers reads and writes and tracks a CRC-32.

#include "RageFileBasic.h"

class RageFileObj : public RageFileBasic
{
public:
	static constexpr int BSIZE = 16384; // read buffer size

	RageFileObj();
	RageFileObj(const RageFileObj &other);
	RageFileObj &operator=(const RageFileObj &) = delete;
	~RageFileObj() override;

	std::string GetError() const override { return m_sError; }
	void ClearError() override { m_sError.clear(); }
	bool AtEOF() const override { return m_bEOF; }

	int Seek(int offset) override;
	int Seek(int offset, int whence) override;
	int Tell() const override { return m_iFilePos; }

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

	int GetFileDescriptor() const override { return -1; }

protected:
	// Raw primitives of the concrete object.
	virtual int SeekInternal(int offset);
	virtual int ReadInternal(void *buffer, size_t bytes);
	virtual int WriteInternal(const void *buffer, size_t bytes);
	virtual int FlushInternal() { return 0; }

	void AllocateReadBuffer();
	void AllocateWriteBuffer(int size);
	// Writes the pending bytes at their own file position; 0 or -1.
	int DrainWriteBuffer();

	void SetError(const std::string &error) { m_sError = error; }

	std::string m_sError;
	bool m_bEOF = false;
	int m_iFilePos = 0;

	char *m_pReadBuffer = nullptr;
	char *m_pReadBuf = nullptr; // read cursor
	int m_iReadBufAvail = 0;

private:
	int FillReadBuf();
	void ResetReadBuf();
	void BufferWrite(const void *buffer, size_t bytes);
	void AddToCRC(const void *buffer, size_t bytes);

	char *m_pWriteBuffer = nullptr;
	int m_iWriteBufferPos = 0;
	int m_iWriteBufferSize = 0;
	int m_iWriteBufferUsed = 0;

	bool m_bCRC32Enabled = false;
	uint32_t m_iCRC32 = 0;
};
