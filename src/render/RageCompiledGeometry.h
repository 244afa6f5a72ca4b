#pragma once
// The renderer's copy of a model's meshes.

#include <vector>

#include "ModelMesh.h"

class RageCompiledGeometry
{
public:
	virtual ~RageCompiledGeometry();

	// Records where each mesh starts in the shared vertex and triangle
	// lists, then has the renderer allocate and fill its copy.
	void Set(const std::vector<ModelMesh> &vMeshes, bool bNeedsNormals);

	virtual void Allocate(const std::vector<ModelMesh> &vMeshes) = 0;
	virtual void Change(const std::vector<ModelMesh> &vMeshes) = 0;
	virtual void Draw(int iMeshIndex) const = 0;
	// Four joints and four weights per vertex of one mesh.
	virtual void SetSkinData(int, const std::vector<float> &, const std::vector<float> &) {}

	struct MeshInfo
	{
		unsigned iVertexStart = 0;
		unsigned iVertexCount = 0;
		unsigned iTriangleStart = 0;
		unsigned iTriangleCount = 0;
		bool m_bNeedsTextureMatrixScale = false;
	};
	const std::vector<MeshInfo> &GetMeshInfo() const { return m_vMeshInfo; }
	size_t GetTotalVertices() const;
	size_t GetTotalTriangles() const;
	bool NeedsNormals() const { return m_bNeedsNormals; }
	bool AnyNeedsTextureMatrixScale() const { return m_bAnyNeedsTextureMatrixScale; }

protected:
	std::vector<MeshInfo> m_vMeshInfo;
	bool m_bNeedsNormals = false;
	bool m_bAnyNeedsTextureMatrixScale = false;
};
