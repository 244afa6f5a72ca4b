#include "FileReadHelpers.h"

#include "RageFileBasic.h"

namespace FileReadHelpers
{
	void ReadExact(RageFileBasic &file, void *buffer, int count, std::string &error)
	{
		if (!error.empty())
			return;
		const int got = file.ReadBuffer(buffer, size_t(count));
		if (got == -1)
			error = file.GetError();
		else if (got < count)
			error = "Unexpected end of file";
	}

	std::string ReadExactString(RageFileBasic &file, int count, std::string &error)
	{
		if (!error.empty())
			return std::string();
		std::string out;
		const int got = file.Read(out, count);
		if (got == -1)
			error = file.GetError();
		else if (got < count)
			error = "Unexpected end of file";
		return out;
	}

	void SeekExact(RageFileBasic &file, int offset, std::string &error)
	{
		if (!error.empty())
			return;
		const int got = file.Seek(offset);
		if (got == -1)
			error = file.GetError();
		else if (got < offset)
			error = "Unexpected end of file";
	}

	void SkipForward(RageFileBasic &file, int count, std::string &error)
	{
		if (!error.empty())
			return;
		SeekExact(file, file.Tell() + count, error);
	}

	namespace
	{
		// The bytes in file order, assembled least significant first.
		template <int N>
		uint32_t ReadLE(RageFileBasic &file, std::string &error)
		{
			unsigned char bytes[N] = {};
			ReadExact(file, bytes, N, error);
			if (!error.empty())
				return 0;
			uint32_t value = 0;
			for (int i = N - 1; i >= 0; --i)
				value = (value << 8) | bytes[i];
			return value;
		}
	}

	uint8_t ReadU8(RageFileBasic &file, std::string &error)
	{
		if (!error.empty())
			return 0;
		return uint8_t(ReadLE<1>(file, error));
	}

	uint16_t ReadU16LE(RageFileBasic &file, std::string &error)
	{
		if (!error.empty())
			return 0;
		return uint16_t(ReadLE<2>(file, error));
	}

	int16_t ReadS16LE(RageFileBasic &file, std::string &error)
	{
		if (!error.empty())
			return 0;
		return int16_t(ReadLE<2>(file, error));
	}

	uint32_t ReadU32LE(RageFileBasic &file, std::string &error)
	{
		if (!error.empty())
			return 0;
		return ReadLE<4>(file, error);
	}

	int32_t ReadS32LE(RageFileBasic &file, std::string &error)
	{
		if (!error.empty())
			return 0;
		return int32_t(ReadLE<4>(file, error));
	}
}
