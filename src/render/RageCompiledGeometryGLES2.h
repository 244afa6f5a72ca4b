#pragma once
// Model meshes kept in the OpenGL ES 2 renderer's buffers: one static buffer
// per vertex attribute for all meshes together, uploaded once and drawn mesh
// by mesh, skinned on the GPU when the mesh has skin data and bones are set.

#include <cstdint>
#include <vector>

#include "RageCompiledGeometry.h"

class RageCompiledGeometryGLES2 : public RageCompiledGeometry
{
public:
	RageCompiledGeometryGLES2();
	~RageCompiledGeometryGLES2() override;
	RageCompiledGeometryGLES2(const RageCompiledGeometryGLES2 &) = delete;
	RageCompiledGeometryGLES2 &operator=(const RageCompiledGeometryGLES2 &) = delete;

	void Allocate(const std::vector<ModelMesh> &vMeshes) override;
	void Change(const std::vector<ModelMesh> &vMeshes) override;
	void Draw(int iMeshIndex) const override;
	// Four joint indices (as floats) and four weights per vertex of the mesh;
	// ignored for a bad mesh index or sizes that do not match.
	void SetSkinData(int iMeshIndex, const std::vector<float> &vJoints, const std::vector<float> &vWeights) override;

	bool HasSkinData(int iMeshIndex) const;

private:
	enum Buffer
	{
		Positions,
		TexCoords,
		Normals,
		Triangles,
		TexMatrixScales,
		NUM_BUFFERS
	};
	unsigned m_Buffers[NUM_BUFFERS] = {};
	unsigned m_JointBuffer = 0;
	unsigned m_WeightBuffer = 0;

	std::vector<float> m_vPositions;       // three per vertex
	std::vector<float> m_vTexCoords;       // two per vertex
	std::vector<float> m_vNormals;         // three per vertex
	std::vector<float> m_vTexMatrixScales; // two per vertex
	std::vector<uint16_t> m_vTriangles;    // three per triangle
	std::vector<float> m_vJoints;          // four per vertex, once skin data came
	std::vector<float> m_vWeights;
	std::vector<bool> m_vMeshSkinned;
};
