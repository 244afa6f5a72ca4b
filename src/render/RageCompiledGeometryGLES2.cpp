#include "RageCompiledGeometryGLES2.h"

#include <GL/glew.h>

#include <algorithm>

#include "GLES2RenderState.h"
#include "GLES2VertexArrays.h"
#include "ModelMesh.h"
#include "RageDisplay_GLES2.h"

namespace
{
template <class T>
void UploadStatic(GLenum target, unsigned iBuffer, const std::vector<T> &v)
{
	glBindBuffer(target, iBuffer);
	glBufferData(target, static_cast<GLsizeiptr>(v.size() * sizeof(T)), v.data(), GL_STATIC_DRAW);
}

void PointFloatArray(int iAttrib, unsigned iBuffer, int iComponents)
{
	GLES2VertexArrays::Enable(iAttrib);
	glBindBuffer(GL_ARRAY_BUFFER, iBuffer);
	glVertexAttribPointer(iAttrib, iComponents, GL_FLOAT, GL_FALSE, 0, nullptr);
}
} // namespace

RageCompiledGeometryGLES2::RageCompiledGeometryGLES2()
{
	glGenBuffers(NUM_BUFFERS, m_Buffers);
}

RageCompiledGeometryGLES2::~RageCompiledGeometryGLES2()
{
	glDeleteBuffers(NUM_BUFFERS, m_Buffers);
	if (m_JointBuffer != 0)
		glDeleteBuffers(1, &m_JointBuffer);
	if (m_WeightBuffer != 0)
		glDeleteBuffers(1, &m_WeightBuffer);
}

void RageCompiledGeometryGLES2::Allocate(const std::vector<ModelMesh> &)
{
	size_t iVerts = 1, iTriangles = 1;
	if (!m_vMeshInfo.empty())
	{
		iVerts = std::max<size_t>(1, GetTotalVertices());
		iTriangles = std::max<size_t>(1, GetTotalTriangles());
	}
	m_vPositions.resize(iVerts * 3);
	m_vTexCoords.resize(iVerts * 2);
	m_vNormals.resize(iVerts * 3);
	m_vTexMatrixScales.resize(iVerts * 2);
	m_vTriangles.resize(iTriangles * 3);
}

void RageCompiledGeometryGLES2::Change(const std::vector<ModelMesh> &vMeshes)
{
	for (size_t i = 0; i < vMeshes.size() && i < m_vMeshInfo.size(); ++i)
	{
		const MeshInfo &info = m_vMeshInfo[i];
		const ModelMesh &mesh = vMeshes[i];
		for (size_t j = 0; j < mesh.Vertices.size(); ++j)
		{
			const ModelVertex &v = mesh.Vertices[j];
			const size_t k = info.iVertexStart + j;
			const float p[3] = {v.p.x, v.p.y, v.p.z}, n[3] = {v.n.x, v.n.y, v.n.z};
			std::copy(p, p + 3, &m_vPositions[k * 3]);
			std::copy(n, n + 3, &m_vNormals[k * 3]);
			m_vTexCoords[k * 2] = v.t.x;
			m_vTexCoords[k * 2 + 1] = v.t.y;
			m_vTexMatrixScales[k * 2] = v.TextureMatrixScale.x;
			m_vTexMatrixScales[k * 2 + 1] = v.TextureMatrixScale.y;
		}
		for (size_t j = 0; j < mesh.Triangles.size(); ++j)
		{
			const size_t k = info.iTriangleStart + j;
			for (int c = 0; c < 3; ++c)
				m_vTriangles[k * 3 + c] = static_cast<uint16_t>(mesh.Triangles[j].nVertexIndices[c] + info.iVertexStart);
		}
	}

	UploadStatic(GL_ARRAY_BUFFER, m_Buffers[Positions], m_vPositions);
	UploadStatic(GL_ARRAY_BUFFER, m_Buffers[TexCoords], m_vTexCoords);
	UploadStatic(GL_ARRAY_BUFFER, m_Buffers[Normals], m_vNormals);
	UploadStatic(GL_ARRAY_BUFFER, m_Buffers[TexMatrixScales], m_vTexMatrixScales);
	UploadStatic(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[Triangles], m_vTriangles);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void RageCompiledGeometryGLES2::SetSkinData(int iMeshIndex, const std::vector<float> &vJoints,
                                            const std::vector<float> &vWeights)
{
	if (iMeshIndex < 0 || iMeshIndex >= static_cast<int>(m_vMeshInfo.size()))
		return;
	const MeshInfo &info = m_vMeshInfo[iMeshIndex];
	const size_t iFloats = static_cast<size_t>(info.iVertexCount) * 4;
	if (vJoints.size() != iFloats || vWeights.size() != iFloats)
		return;

	if (m_JointBuffer == 0)
	{
		glGenBuffers(1, &m_JointBuffer);
		glGenBuffers(1, &m_WeightBuffer);
		const size_t iAll = m_vPositions.size() / 3 * 4;
		m_vJoints.assign(iAll, 0.0f);
		m_vWeights.assign(iAll, 0.0f);
	}
	m_vMeshSkinned.resize(m_vMeshInfo.size());
	m_vMeshSkinned[iMeshIndex] = true;

	std::copy(vJoints.begin(), vJoints.end(), m_vJoints.begin() + info.iVertexStart * 4);
	std::copy(vWeights.begin(), vWeights.end(), m_vWeights.begin() + info.iVertexStart * 4);
	UploadStatic(GL_ARRAY_BUFFER, m_JointBuffer, m_vJoints);
	UploadStatic(GL_ARRAY_BUFFER, m_WeightBuffer, m_vWeights);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool RageCompiledGeometryGLES2::HasSkinData(int iMeshIndex) const
{
	return iMeshIndex >= 0 && iMeshIndex < static_cast<int>(m_vMeshSkinned.size()) && m_vMeshSkinned[iMeshIndex];
}

void RageCompiledGeometryGLES2::Draw(int iMeshIndex) const
{
	if (iMeshIndex < 0 || iMeshIndex >= static_cast<int>(m_vMeshInfo.size()))
		return;
	const MeshInfo &info = m_vMeshInfo[iMeshIndex];
	if (info.iVertexCount == 0 || info.iTriangleCount == 0)
		return;

	const bool bSkinned = g_GLES2.draw.iBoneCount > 0 && HasSkinData(iMeshIndex);
	if (g_pGLES2Display != nullptr)
		g_pGLES2Display->PrepareDraw(false, info.m_bNeedsTextureMatrixScale, bSkinned);

	using namespace GLES2VertexArrays;
	if (bSkinned)
	{
		PointFloatArray(Joints, m_JointBuffer, 4);
		PointFloatArray(Weights, m_WeightBuffer, 4);
	}
	else
	{
		Disable(Joints);
		Disable(Weights);
	}
	PointFloatArray(Position, m_Buffers[Positions], 3);
	PointFloatArray(Normal, m_Buffers[Normals], 3);
	PointFloatArray(TexCoord, m_Buffers[TexCoords], 2);
	Disable(Color);
	if (info.m_bNeedsTextureMatrixScale)
	{
		PointFloatArray(TexMatrixScale, m_Buffers[TexMatrixScales], 2);
		// The next draw preparation puts the generic (1, 1) back.
		g_GLES2.programs.TexMatrixScaleArrayUsed();
	}
	else
	{
		Disable(TexMatrixScale);
	}

	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[Triangles]);
	glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(info.iTriangleCount * 3), GL_UNSIGNED_SHORT,
	               reinterpret_cast<const void *>(static_cast<uintptr_t>(info.iTriangleStart) * 6));
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	if (bSkinned)
	{
		Disable(Joints);
		Disable(Weights);
	}
}
