#include "RageCompiledGeometrySWOGL.h"

#include <GL/glew.h>

#include <algorithm>

void RageCompiledGeometrySWOGL::Allocate(const std::vector<ModelMesh> &)
{
	// An empty model still gets one element per array, so every array has
	// an address to hand to GL.
	const size_t iVertices = std::max<size_t>(GetTotalVertices(), 1);
	const size_t iTriangles = std::max<size_t>(GetTotalTriangles(), 1);
	m_vPosition.resize(iVertices);
	m_vTexture.resize(iVertices);
	m_vNormal.resize(iVertices);
	m_vTriangles.resize(iTriangles);
	m_vTexMatrixScale.resize(iVertices);
}

void RageCompiledGeometrySWOGL::Change(const std::vector<ModelMesh> &vMeshes)
{
	const size_t iMeshes = std::min(vMeshes.size(), m_vMeshInfo.size());
	for (size_t i = 0; i < iMeshes; ++i)
	{
		const MeshInfo &info = m_vMeshInfo[i];
		const ModelMesh &mesh = vMeshes[i];
		for (size_t j = 0; j < mesh.Vertices.size(); ++j)
		{
			const ModelVertex &v = mesh.Vertices[j];
			const size_t k = info.iVertexStart + j;
			m_vPosition[k] = v.p;
			m_vTexture[k] = v.t;
			m_vNormal[k] = v.n;
			m_vTexMatrixScale[k] = v.TextureMatrixScale;
		}
		for (size_t j = 0; j < mesh.Triangles.size(); ++j)
		{
			Triangle &t = m_vTriangles[info.iTriangleStart + j];
			for (int c = 0; c < 3; ++c)
				t[c] = static_cast<uint16_t>(mesh.Triangles[j].nVertexIndices[c] + info.iVertexStart);
		}
	}
}

void RageCompiledGeometrySWOGL::Draw(int iMeshIndex) const
{
	if (iMeshIndex < 0 || static_cast<size_t>(iMeshIndex) >= m_vMeshInfo.size())
		return;
	const MeshInfo &info = m_vMeshInfo[iMeshIndex];

	glEnableClientState(GL_VERTEX_ARRAY);
	glVertexPointer(3, GL_FLOAT, 0, m_vPosition.data());
	glDisableClientState(GL_COLOR_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glTexCoordPointer(2, GL_FLOAT, 0, m_vTexture.data());
	glEnableClientState(GL_NORMAL_ARRAY);
	glNormalPointer(GL_FLOAT, 0, m_vNormal.data());

	if (info.m_bNeedsTextureMatrixScale)
		RemoveTextureMatrixTranslation();

	glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(info.iTriangleCount * 3), GL_UNSIGNED_SHORT,
	               m_vTriangles.data() + info.iTriangleStart);
}

void RemoveTextureMatrixTranslation()
{
	GLfloat m[16];
	glGetFloatv(GL_TEXTURE_MATRIX, m);
	m[12] = m[13] = m[14] = 0;
	glMatrixMode(GL_TEXTURE);
	glLoadMatrixf(m);
}
