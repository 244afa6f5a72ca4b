#pragma once
// A decoded sound stream. Only the length query exists so far.

class RageSoundReader
{
public:
	virtual ~RageSoundReader() = default;
	// Length of the sound in milliseconds; negative on failure.
	virtual int GetLength() = 0;
};
