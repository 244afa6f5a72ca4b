#include "RageCompiledGeometryHWOGL.h"

#include <GL/glew.h>

#include "GlErrors.h"
#include "OpenGLShaders.h"
#include "RageDisplay.h"
#include "RageException.h"

namespace
{
	void BindAndFill(GLenum target, GLuint name, size_t iBytes, const void *pData)
	{
		glBindBufferARB(target, name);
		AssertNoGlError();
		glBufferDataARB(target, static_cast<GLsizeiptrARB>(iBytes), pData, GL_STATIC_DRAW_ARB);
		AssertNoGlError();
	}
}

RageCompiledGeometryHWOGL::RageCompiledGeometryHWOGL()
{
	AllocateBuffers();
}

RageCompiledGeometryHWOGL::~RageCompiledGeometryHWOGL()
{
	ClearGlErrors();
	for (GLuint *pName : {&m_nPositions, &m_nTextureCoords, &m_nNormals, &m_nTriangles, &m_nTextureMatrixScale})
	{
		glDeleteBuffersARB(1, pName);
		AssertNoGlError();
	}
}

void RageCompiledGeometryHWOGL::AllocateBuffers()
{
	ClearGlErrors();
	for (GLuint *pName : {&m_nPositions, &m_nTextureCoords, &m_nNormals, &m_nTriangles, &m_nTextureMatrixScale})
	{
		if (*pName != 0)
			continue;
		glGenBuffersARB(1, pName);
		AssertNoGlError();
	}
}

void RageCompiledGeometryHWOGL::Allocate(const std::vector<ModelMesh> &vMeshes)
{
	RageCompiledGeometrySWOGL::Allocate(vMeshes);

	// Exact sizes here: a geometry without meshes gets buffers of size 0.
	const size_t iVertices = GetTotalVertices();
	const size_t iTriangles = GetTotalTriangles();
	ClearGlErrors();
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nPositions, iVertices * sizeof(Vector3), nullptr);
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nTextureCoords, iVertices * sizeof(Vector2), nullptr);
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nNormals, iVertices * sizeof(Vector3), nullptr);
	BindAndFill(GL_ELEMENT_ARRAY_BUFFER_ARB, m_nTriangles, iTriangles * sizeof(Triangle), nullptr);
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nTextureMatrixScale, iVertices * sizeof(Vector2), nullptr);
}

void RageCompiledGeometryHWOGL::Change(const std::vector<ModelMesh> &vMeshes)
{
	RageCompiledGeometrySWOGL::Change(vMeshes);
	UploadData();
}

void RageCompiledGeometryHWOGL::UploadData()
{
	const size_t iVertices = GetTotalVertices();
	const size_t iTriangles = GetTotalTriangles();
	ClearGlErrors();
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nPositions, iVertices * sizeof(Vector3), m_vPosition.data());
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nTextureCoords, iVertices * sizeof(Vector2), m_vTexture.data());
	BindAndFill(GL_ARRAY_BUFFER_ARB, m_nNormals, iVertices * sizeof(Vector3), m_vNormal.data());
	BindAndFill(GL_ELEMENT_ARRAY_BUFFER_ARB, m_nTriangles, iTriangles * sizeof(Triangle), m_vTriangles.data());
	if (AnyNeedsTextureMatrixScale())
		BindAndFill(GL_ARRAY_BUFFER_ARB, m_nTextureMatrixScale, iVertices * sizeof(Vector2),
		            m_vTexMatrixScale.data());
}

void RageCompiledGeometryHWOGL::Invalidate()
{
	// The names died with the old context; the client arrays refill new ones.
	m_nPositions = m_nTextureCoords = m_nNormals = m_nTriangles = m_nTextureMatrixScale = 0;
	AllocateBuffers();
	UploadData();
}

void RageCompiledGeometryHWOGL::Draw(int iMeshIndex) const
{
	ClearGlErrors();
	if (iMeshIndex < 0 || static_cast<size_t>(iMeshIndex) >= m_vMeshInfo.size())
		return;
	const MeshInfo &info = m_vMeshInfo[iMeshIndex];
	if (info.iVertexCount == 0 || info.iTriangleCount == 0)
		return;

	glEnableClientState(GL_VERTEX_ARRAY);
	AssertNoGlError();
	glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_nPositions);
	AssertNoGlError();
	glVertexPointer(3, GL_FLOAT, 0, nullptr);
	AssertNoGlError();

	// Models take their colour from the material.
	glDisableClientState(GL_COLOR_ARRAY);
	AssertNoGlError();

	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	AssertNoGlError();
	glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_nTextureCoords);
	AssertNoGlError();
	glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
	AssertNoGlError();

	if (glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_TEXTURE_GEN_S) || glIsEnabled(GL_TEXTURE_GEN_T))
	{
		glEnableClientState(GL_NORMAL_ARRAY);
		AssertNoGlError();
		glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_nNormals);
		AssertNoGlError();
		glNormalPointer(GL_FLOAT, 0, nullptr);
		AssertNoGlError();
	}
	else
	{
		glDisableClientState(GL_NORMAL_ARRAY);
		AssertNoGlError();
	}

	const GLhandleARB hScaling = GetTextureMatrixScalingProgram();
	const GLint iScaleAttribute = GetTextureMatrixScaleAttribute();
	bool bUsedScalingProgram = false;
	if (info.m_bNeedsTextureMatrixScale)
	{
		if (hScaling != 0 && iScaleAttribute >= 0)
		{
			glEnableVertexAttribArrayARB(iScaleAttribute);
			AssertNoGlError();
			glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_nTextureMatrixScale);
			AssertNoGlError();
			glVertexAttribPointerARB(iScaleAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
			AssertNoGlError();
			glUseProgramObjectARB(hScaling);
			AssertNoGlError();
			bUsedScalingProgram = true;
		}
		else
		{
			RemoveTextureMatrixTranslation();
		}
	}

	glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_nTriangles);
	AssertNoGlError();
	ASSERT(glDrawRangeElements != nullptr);
	glDrawRangeElements(GL_TRIANGLES, info.iVertexStart, info.iVertexStart + info.iVertexCount - 1,
	                    static_cast<GLsizei>(info.iTriangleCount * 3), GL_UNSIGNED_SHORT,
	                    reinterpret_cast<const void *>(static_cast<uintptr_t>(info.iTriangleStart) * sizeof(Triangle)));
	AssertNoGlError();

	if (bUsedScalingProgram)
	{
		glDisableVertexAttribArrayARB(iScaleAttribute);
		AssertNoGlError();
		const RageShader *pShader = DISPLAY != nullptr ? DISPLAY->GetShader() : nullptr;
		glUseProgramObjectARB(pShader != nullptr ? GetScriptShaderProgram(*pShader) : 0);
		AssertNoGlError();
	}
}
