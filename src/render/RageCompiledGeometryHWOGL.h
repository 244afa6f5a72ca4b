#pragma once
// Compiled geometry for the OpenGL renderer kept in GL vertex buffers. The
// client arrays stay as the source of the uploads, so the buffers are made
// again after a new GL context without the owner doing anything. GL errors
// in the buffer code are fatal.

#include "InvalidateObject.h"
#include "RageCompiledGeometrySWOGL.h"

class RageCompiledGeometryHWOGL : public RageCompiledGeometrySWOGL, public InvalidateObject
{
public:
	RageCompiledGeometryHWOGL();
	~RageCompiledGeometryHWOGL() override;

	void Allocate(const std::vector<ModelMesh> &vMeshes) override;
	void Change(const std::vector<ModelMesh> &vMeshes) override;
	void Draw(int iMeshIndex) const override;
	void Invalidate() override;

private:
	// Generates every buffer name that is still 0.
	void AllocateBuffers();
	// Uploads all client arrays into the buffers.
	void UploadData();

	unsigned m_nPositions = 0;
	unsigned m_nTextureCoords = 0;
	unsigned m_nNormals = 0;
	unsigned m_nTriangles = 0; // element-array buffer
	unsigned m_nTextureMatrixScale = 0;
};
