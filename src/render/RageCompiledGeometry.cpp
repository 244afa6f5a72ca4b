#include "RageCompiledGeometry.h"

RageCompiledGeometry::~RageCompiledGeometry()
{
	m_vMeshInfo.clear();
}

void RageCompiledGeometry::Set(const std::vector<ModelMesh> &vMeshes, bool bNeedsNormals)
{
	m_bNeedsNormals = bNeedsNormals;
	m_bAnyNeedsTextureMatrixScale = false;
	m_vMeshInfo.resize(vMeshes.size());

	unsigned totalVerts = 0, totalTriangles = 0;
	for (size_t i = 0; i < vMeshes.size(); ++i)
	{
		const ModelMesh &mesh = vMeshes[i];
		MeshInfo &info = m_vMeshInfo[i];
		info.iVertexStart = totalVerts;
		info.iVertexCount = static_cast<unsigned>(mesh.Vertices.size());
		info.iTriangleStart = totalTriangles;
		info.iTriangleCount = static_cast<unsigned>(mesh.Triangles.size());
		info.m_bNeedsTextureMatrixScale = false;
		for (const ModelVertex &v : mesh.Vertices)
		{
			if (v.TextureMatrixScale.x != 1.0f || v.TextureMatrixScale.y != 1.0f)
			{
				info.m_bNeedsTextureMatrixScale = true;
				m_bAnyNeedsTextureMatrixScale = true;
				break;
			}
		}
		totalVerts += info.iVertexCount;
		totalTriangles += info.iTriangleCount;
	}

	Allocate(vMeshes);
	Change(vMeshes);
}

size_t RageCompiledGeometry::GetTotalVertices() const
{
	return m_vMeshInfo.empty() ? 0 : m_vMeshInfo.back().iVertexStart + m_vMeshInfo.back().iVertexCount;
}

size_t RageCompiledGeometry::GetTotalTriangles() const
{
	return m_vMeshInfo.empty() ? 0 : m_vMeshInfo.back().iTriangleStart + m_vMeshInfo.back().iTriangleCount;
}
