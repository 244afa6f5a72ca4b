#pragma once
// The buffer streamed sprite vertices go through, in the renderer's streaming
// mode: refilled (storage replaced by every batch), a 4 MiB ring appended to
// through unsynchronised range maps, or none at all (client memory).

#include <cstddef>
#include <cstdint>

// How streamed vertices reach OpenGL ("QV_GLES2_STREAM").
enum StreamMode
{
	StreamMode_Refill, // one buffer, its storage replaced by every batch
	StreamMode_Ring,   // batches appended to a 4 MiB buffer through unsynchronised maps
	StreamMode_Memory  // no buffer: arrays point at the caller's memory
};

class GLES2StreamBuffer
{
public:
	static constexpr size_t RING_BYTES = 4194304;

	// How the last batch went; tests read it.
	enum class Path
	{
		None,
		Ring,
		Refilled,
		Memory
	};

	// Copies the bytes as the mode says and returns the base the attribute
	// arrays point at: a byte offset into the bound GL_ARRAY_BUFFER, or the
	// caller's memory in memory mode. The buffer stays bound as
	// GL_ARRAY_BUFFER except in memory mode.
	const uint8_t *Stream(const void *pData, size_t iBytes, StreamMode mode);

	// A new GL context: the old names belong to the old one.
	void Forget();

	unsigned GetName() const { return m_iName; }
	bool IsRingAllocated() const { return m_bRingAllocated; }
	size_t GetRingOffset() const { return m_iRingOffset; }
	Path GetLastPath() const { return m_LastPath; }

private:
	// Maps a range of the ring and copies into it; false when the map failed.
	bool CopyThroughRing(const void *pData, size_t iBytes);
	void Refill(const void *pData, size_t iBytes);

	unsigned m_iName = 0;
	bool m_bRingAllocated = false;
	size_t m_iRingOffset = 0;
	size_t m_iBase = 0;
	Path m_LastPath = Path::None;
};
