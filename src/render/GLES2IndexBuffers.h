#pragma once
// The index buffers of streamed primitives: one static buffer of quad indices
// per context (16,384 quads, two triangles each), and the triangle indices of
// symmetric quad strips, kept in a process-wide list that only grows and
// uploaded per draw.

#include <cstdint>
#include <vector>

class GLES2IndexBuffers
{
public:
	static constexpr int QUAD_CHUNK_VERTICES = 65536;
	static constexpr int QUAD_INDICES = QUAD_CHUNK_VERTICES / 4 * 6;

	// Builds the quad index buffer on first use per context and binds it as
	// GL_ELEMENT_ARRAY_BUFFER.
	void BindQuadIndices();

	// Makes sure the strip list holds the 12 indices of each of iGroups groups
	// of a symmetric quad strip (rows of left, middle, right vertices).
	static void GrowStripIndices(int iGroups);
	static const std::vector<uint16_t> &GetStripIndices() { return s_StripIndices; }
	// Creates the strip index buffer on first use per context, uploads the
	// first iCount indices and leaves it bound as GL_ELEMENT_ARRAY_BUFFER.
	void UploadStripIndices(int iCount);

	// A new GL context: the names belong to the old one.
	void Forget();
	// Deletes the quad index buffer (at the renderer's end).
	void DeleteQuadIndices();

	unsigned GetQuadBuffer() const { return m_iQuadBuffer; }

private:
	unsigned m_iQuadBuffer = 0;
	unsigned m_iStripBuffer = 0;
	static std::vector<uint16_t> s_StripIndices;
};
