#include "GLES2StreamBuffer.h"

#include <GL/glew.h>

#include <cstring>

const uint8_t *GLES2StreamBuffer::Stream(const void *pData, size_t iBytes, StreamMode mode)
{
	if (mode == StreamMode_Memory)
	{
		m_LastPath = Path::Memory;
		return static_cast<const uint8_t *>(pData);
	}

	if (m_iName == 0)
	{
		glGenBuffers(1, &m_iName);
		m_bRingAllocated = false;
	}
	glBindBuffer(GL_ARRAY_BUFFER, m_iName);

	if (mode == StreamMode_Ring && iBytes <= RING_BYTES && CopyThroughRing(pData, iBytes))
	{
		m_LastPath = Path::Ring;
		return reinterpret_cast<const uint8_t *>(m_iBase);
	}
	Refill(pData, iBytes);
	m_LastPath = Path::Refilled;
	return nullptr;
}

bool GLES2StreamBuffer::CopyThroughRing(const void *pData, size_t iBytes)
{
	void *p = nullptr;
	if (!m_bRingAllocated)
	{
		glBufferData(GL_ARRAY_BUFFER, RING_BYTES, nullptr, GL_STREAM_DRAW);
		m_bRingAllocated = true;
		m_iRingOffset = 0;
		p = glMapBufferRange(GL_ARRAY_BUFFER, 0, iBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
	}
	else if (m_iRingOffset + iBytes > RING_BYTES)
	{
		// Wrap: invalidating the whole buffer lets the driver hand out fresh
		// storage while the GPU still reads the old.
		m_iRingOffset = 0;
		p = glMapBufferRange(GL_ARRAY_BUFFER, 0, iBytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
	}
	else
	{
		p = glMapBufferRange(GL_ARRAY_BUFFER, m_iRingOffset, iBytes,
		                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
	}
	if (p == nullptr)
		return false;

	memcpy(p, pData, iBytes);
	glUnmapBuffer(GL_ARRAY_BUFFER);
	m_iBase = m_iRingOffset;
	m_iRingOffset += (iBytes + 15) & ~static_cast<size_t>(15);
	return true;
}

void GLES2StreamBuffer::Refill(const void *pData, size_t iBytes)
{
	glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(iBytes), pData, GL_STREAM_DRAW);
	// The ring's storage is gone: the next ring batch allocates it again.
	m_bRingAllocated = false;
	m_iBase = 0;
}

void GLES2StreamBuffer::Forget()
{
	m_iName = 0;
	m_bRingAllocated = false;
	m_iRingOffset = 0;
	m_iBase = 0;
	m_LastPath = Path::None;
}
