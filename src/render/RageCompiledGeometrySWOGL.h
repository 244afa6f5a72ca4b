#pragma once
// Compiled geometry for the OpenGL renderer kept in client memory and drawn
// from there.

#include <array>
#include <cstdint>
#include <vector>

#include "RageCompiledGeometry.h"
#include "RageMath.h"

class RageCompiledGeometrySWOGL : public RageCompiledGeometry
{
public:
	// Sizes every array to the totals of the meshes (at least one element each).
	void Allocate(const std::vector<ModelMesh> &vMeshes) override;
	void Change(const std::vector<ModelMesh> &vMeshes) override;
	void Draw(int iMeshIndex) const override;

protected:
	using Triangle = std::array<uint16_t, 3>;
	std::vector<Vector3> m_vPosition;
	std::vector<Vector2> m_vTexture;
	std::vector<Vector3> m_vNormal;
	std::vector<Triangle> m_vTriangles;
	std::vector<Vector2> m_vTexMatrixScale;
};

// Removes the translation from the current GL texture matrix: the stand-in
// for per-vertex texture-matrix scale without the scaling program.
void RemoveTextureMatrixTranslation();
