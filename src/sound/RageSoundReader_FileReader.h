#pragma once
// The base of the readers that decode a sound file, and the opening of a path
// with the reader its format needs.

#include "RageFileBasic.h"
#include "RageSoundReader.h"

#include <memory>
#include <string>

class RageSoundReader_FileReader : public RageSoundReader
{
public:
	enum OpenResult
	{
		OPEN_OK = 0,
		// Not this reader's format: another reader may still be tried.
		OPEN_WRONG_FORMAT = 1,
		// This reader's format (or an unusable file) that cannot be played.
		OPEN_FATAL = 2,
	};

	// Takes ownership of the file, freeing any file held before.
	virtual OpenResult Open(RageFileBasic *file) = 0;

	std::string GetError() const override { return m_sError; }

	// A new reader that the caller owns, or null with `error` saying why. After
	// a success `error` is empty or holds the failure of a format tried before
	// the one that worked. When `inMemory` is given, a file under 50 KiB is
	// read whole into memory first and the flag says whether that happened.
	static RageSoundReader *OpenFile(const std::string &path, std::string &error, bool *inMemory = nullptr);
	// One format's attempt; takes ownership of the file. `keepTrying` becomes
	// false when no other format should be tried.
	static RageSoundReader_FileReader *OpenAsFormat(RageFileBasic *file, std::string &error,
	                                                const std::string &format, bool &keepTrying);

protected:
	void SetError(const std::string &error) { m_sError = error; }
	RageFileBasic *GetFile() const { return m_pFile.get(); }
	void SetFile(RageFileBasic *file) { m_pFile.reset(file); }

private:
	std::unique_ptr<RageFileBasic> m_pFile;
	std::string m_sError;
};
