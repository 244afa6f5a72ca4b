#pragma once
// One mesh of model geometry: its vertices and triangles.

#include <cstdint>
#include <string>
#include <vector>

#include "RageDisplay.h"

// Three indices into the mesh's own vertex list.
struct ModelTriangle
{
	uint16_t nVertexIndices[3] = {};
};

struct ModelMesh
{
	std::string sName; // 1 to 31 characters
	int8_t nMaterialIndex = -1;
	std::vector<ModelVertex> Vertices;
	// The bone that moves the whole mesh, or -1 when the vertices carry their own.
	int8_t m_iBoneIndex = -1;
	std::vector<ModelTriangle> Triangles;
};
