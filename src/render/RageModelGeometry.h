#pragma once
// The meshes of one 3D model, its bounding box and the renderer's compiled
// copy; loaded once per file and shared by every model showing that file.

#include <string>
#include <vector>

#include "ModelMesh.h"

class RageCompiledGeometry;

class RageModelGeometry
{
public:
	RageModelGeometry();
	virtual ~RageModelGeometry();
	RageModelGeometry(const RageModelGeometry &) = delete;
	RageModelGeometry &operator=(const RageModelGeometry &) = delete;

	// Reads the meshes of a MilkShape 3D ASCII file. A file that cannot be
	// read or holds a broken mesh section is logged as a warning and leaves
	// no meshes (the model draws nothing).
	void LoadMilkshapeAscii(const std::string &sPath, bool bNeedsNormals);
	bool HasPerVertexBones() const;

	int m_iRefCount = 1;
	std::vector<ModelMesh> m_Meshes;
	RageCompiledGeometry *m_pCompiledGeometry = nullptr;
	Vector3 m_vMins;
	Vector3 m_vMaxs;

private:
	// Error text, empty when the file read.
	std::string ReadMilkshapeAscii(const std::string &sPath);
	void MoveSharedBonesToMeshes();
	void AppendMesh(ModelMesh &to, const ModelMesh &from);
};
