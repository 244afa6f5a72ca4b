#include "GLES2IndexBuffers.h"

#include <GL/glew.h>

std::vector<uint16_t> GLES2IndexBuffers::s_StripIndices;

void GLES2IndexBuffers::BindQuadIndices()
{
	if (m_iQuadBuffer != 0)
	{
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_iQuadBuffer);
		return;
	}

	std::vector<uint16_t> indices;
	indices.reserve(QUAD_INDICES);
	for (int q = 0; q < QUAD_CHUNK_VERTICES / 4; ++q)
	{
		const auto b = static_cast<uint16_t>(4 * q);
		for (int k : {0, 1, 2, 0, 2, 3})
			indices.push_back(static_cast<uint16_t>(b + k));
	}
	glGenBuffers(1, &m_iQuadBuffer);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_iQuadBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
	             GL_STATIC_DRAW);
}

void GLES2IndexBuffers::GrowStripIndices(int iGroups)
{
	const size_t iWanted = static_cast<size_t>(iGroups) * 12;
	if (s_StripIndices.size() >= iWanted)
		return;
	// A fan of four triangles around each group's top middle vertex.
	for (size_t i = s_StripIndices.size() / 12; i < static_cast<size_t>(iGroups); ++i)
	{
		const auto d = static_cast<uint16_t>(3 * i);
		const uint16_t group[12] = {
			uint16_t(d + 1), uint16_t(d + 3), d,
			uint16_t(d + 1), uint16_t(d + 4), uint16_t(d + 3),
			uint16_t(d + 1), uint16_t(d + 5), uint16_t(d + 4),
			uint16_t(d + 1), uint16_t(d + 2), uint16_t(d + 5),
		};
		s_StripIndices.insert(s_StripIndices.end(), group, group + 12);
	}
}

void GLES2IndexBuffers::UploadStripIndices(int iCount)
{
	if (m_iStripBuffer == 0)
		glGenBuffers(1, &m_iStripBuffer);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_iStripBuffer);
	glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iCount * sizeof(uint16_t)), s_StripIndices.data(),
	             GL_STREAM_DRAW);
}

void GLES2IndexBuffers::Forget()
{
	m_iQuadBuffer = 0;
	m_iStripBuffer = 0;
}

void GLES2IndexBuffers::DeleteQuadIndices()
{
	if (m_iQuadBuffer != 0)
		glDeleteBuffers(1, &m_iQuadBuffer);
	m_iQuadBuffer = 0;
}
