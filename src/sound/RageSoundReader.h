#pragma once
// A stream of decoded sound: interleaved float frames, positions in frames,
// lengths in milliseconds. So far only what reports a file's length exists.

#include <string>

class RageSoundReader
{
public:
	// Length of the sound in milliseconds; negative on failure (GetError says why).
	virtual int GetLength() = 0;
	virtual ~RageSoundReader() = default;
	virtual unsigned GetNumChannels() const = 0;
	// Text of the last error; empty when there is none.
	virtual std::string GetError() const = 0;
};
