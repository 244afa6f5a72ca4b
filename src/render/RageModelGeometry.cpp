#include "RageModelGeometry.h"

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>
#include <string_view>

#include "RageCompiledGeometry.h"
#include "RageDisplay.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	// 16-bit triangle indices address at most this many vertices.
	constexpr size_t MAX_VERTICES = 65536;

	// A count that starts the text (after blanks and an optional sign), as
	// sscanf's "%d" reads it but without overflow: values past the 64-bit
	// range saturate. Nothing when the text does not start with a number.
	std::optional<int64_t> ParseCount(std::string_view text)
	{
		size_t at = text.find_first_not_of(" \t\r\n\f\v");
		if (at == std::string_view::npos)
			return std::nullopt;
		bool bNegative = false;
		if (text[at] == '+' || text[at] == '-')
			bNegative = text[at++] == '-';
		int64_t value = 0;
		const char *first = text.data() + at, *last = text.data() + text.size();
		const auto [end, ec] = std::from_chars(first, last, value);
		if (end == first)
			return std::nullopt;
		if (ec == std::errc::result_out_of_range)
			value = std::numeric_limits<int64_t>::max();
		return bNegative ? -value : value;
	}
}

RageModelGeometry::RageModelGeometry()
{
	if (DISPLAY != nullptr)
		m_pCompiledGeometry = DISPLAY->CreateCompiledGeometry();
}

RageModelGeometry::~RageModelGeometry()
{
	if (DISPLAY != nullptr && m_pCompiledGeometry != nullptr)
		DISPLAY->DeleteCompiledGeometry(m_pCompiledGeometry);
	else
		delete m_pCompiledGeometry;
}

bool RageModelGeometry::HasPerVertexBones() const
{
	for (const ModelMesh &mesh : m_Meshes)
		for (const ModelVertex &v : mesh.Vertices)
			if (v.bone != -1)
				return true;
	return false;
}

void RageModelGeometry::MoveSharedBonesToMeshes()
{
	for (ModelMesh &mesh : m_Meshes)
	{
		if (mesh.Vertices.empty())
			continue;
		const int8_t bone = mesh.Vertices[0].bone;
		bool bShared = true;
		for (const ModelVertex &v : mesh.Vertices)
			bShared = bShared && v.bone == bone;
		if (!bShared)
			continue;
		mesh.m_iBoneIndex = bone;
		for (ModelVertex &v : mesh.Vertices)
			v.bone = -1;
	}
}

void RageModelGeometry::AppendMesh(ModelMesh &to, const ModelMesh &from)
{
	const auto base = static_cast<uint16_t>(to.Vertices.size());
	to.Vertices.insert(to.Vertices.end(), from.Vertices.begin(), from.Vertices.end());
	for (ModelTriangle t : from.Triangles)
	{
		for (uint16_t &i : t.nVertexIndices)
			i = static_cast<uint16_t>(i + base);
		to.Triangles.push_back(t);
	}
}

std::string RageModelGeometry::ReadMilkshapeAscii(const std::string &sPath)
{
	RageFile f;
	if (!f.Open(sPath))
		return FormatString("RageModelGeometry::LoadMilkshapeAscii Could not open \"%s\": %s", sPath.c_str(),
		                    f.GetError().c_str());

	int iLineNum = 0;
	std::string sLine;
	bool bSeenMeshes = false;
	while (f.GetLine(sLine) > 0)
	{
		++iLineNum;
		if (sLine.compare(0, 2, "//") == 0)
			continue;

		if (sLine.compare(0, 7, "Meshes:") != 0)
			continue;
		const std::optional<int64_t> nMeshes = ParseCount(std::string_view(sLine).substr(7));
		if (!nMeshes)
			continue;
		if (bSeenMeshes)
			return FormatString("Parse error in \"%s\" at line %d: \"%s\".", sPath.c_str(), iLineNum, sLine.c_str());
		bSeenMeshes = true;
		if (*nMeshes <= 0)
			continue;

		const int iMeshesLine = iLineNum;
		auto ParseError = [&](const std::string &text) {
			return FormatString("Parse error in \"%s\" at line %d: \"%s\".", sPath.c_str(), iMeshesLine, text.c_str());
		};
		// The next line of the mesh section; false at the end or on an error.
		auto NextLine = [&]() { return f.GetLine(sLine) > 0; };
		// Every item of a count takes its own lines, each of one character and a
		// line break at least (the last may lack it), so a count that the rest
		// of the file cannot hold is refused before anything is allocated.
		auto FitsInRest = [&](int64_t count, int64_t linesPerItem) {
			const int64_t left = std::max<int64_t>(0, int64_t(f.GetFileSize()) - f.Tell());
			return count <= (left + 1) / (2 * linesPerItem);
		};
		// The count on the next line, 0 for a negative one; nothing when the
		// line is missing, not a number, or claims more than the file holds.
		auto NextCount = [&](int64_t linesPerItem) -> std::optional<size_t> {
			if (!NextLine())
				return std::nullopt;
			const std::optional<int64_t> count = ParseCount(sLine);
			if (!count || !FitsInRest(*count, linesPerItem))
				return std::nullopt;
			return static_cast<size_t>(std::max<int64_t>(*count, 0));
		};

		// A mesh takes a name line and three count lines.
		if (!FitsInRest(*nMeshes, 4))
			return ParseError(sLine);
		m_Meshes.assign(static_cast<size_t>(*nMeshes), ModelMesh());
		size_t totalVertices = 0;
		for (ModelMesh &mesh : m_Meshes)
		{
			char szName[32];
			int nFlags = 0, nIndex = 0;
			if (!NextLine() || sscanf(sLine.c_str(), "\"%31[^\"]\" %d %d", szName, &nFlags, &nIndex) != 3)
				return ParseError(sLine);
			// A longer name stops the match before its closing quote.
			const std::string sName = szName;
			if (sLine.compare(1 + sName.size(), 1, "\"") != 0)
				return ParseError(sLine);
			mesh.sName = sName;
			mesh.nMaterialIndex = static_cast<int8_t>(nIndex);
			mesh.m_iBoneIndex = -1;

			const std::optional<size_t> nVertices = NextCount(1);
			if (!nVertices)
				return ParseError(sLine);
			totalVertices += *nVertices;
			if (totalVertices > MAX_VERTICES)
				return FormatString("\"%s\" has more than %zu vertices", sPath.c_str(), MAX_VERTICES);
			mesh.Vertices.assign(*nVertices, ModelVertex());
			for (ModelVertex &v : mesh.Vertices)
			{
				int nVFlags = 0, nBone = 0;
				float x, y, z, u, vv;
				if (!NextLine() ||
				    sscanf(sLine.c_str(), "%d %f %f %f %f %f %d", &nVFlags, &x, &y, &z, &u, &vv, &nBone) != 7)
					return ParseError(sLine);
				v.p = Vector3(x, y, z);
				v.t = Vector2(u, vv);
				v.bone = static_cast<int8_t>(nBone);
				if (nVFlags & 1)
					v.TextureMatrixScale.x = 0;
				if (nVFlags & 2)
					v.TextureMatrixScale.y = 0;
				if (nVFlags & 4)
					v.t = Vector2(v.p.x / u, v.p.y / vv);
				ExpandBoundingBox(v.p, m_vMins, m_vMaxs);
			}

			const std::optional<size_t> nNormals = NextCount(1);
			if (!nNormals)
				return ParseError(sLine);
			std::vector<Vector3> normals(*nNormals);
			for (Vector3 &n : normals)
			{
				float x, y, z;
				if (!NextLine() || sscanf(sLine.c_str(), "%f %f %f", &x, &y, &z) != 3)
					return ParseError(sLine);
				Vector3 in(x, y, z);
				NormalizeVector3(n, in);
			}

			const std::optional<size_t> nTriangles = NextCount(1);
			if (!nTriangles)
				return ParseError(sLine);
			mesh.Triangles.assign(*nTriangles, ModelTriangle());
			for (size_t j = 0; j < mesh.Triangles.size(); ++j)
			{
				int nTFlags = 0, nGroup = 0;
				uint16_t vi[3], ni[3];
				if (!NextLine() || sscanf(sLine.c_str(), "%d %hu %hu %hu %hu %hu %hu %d", &nTFlags, &vi[0], &vi[1],
				                          &vi[2], &ni[0], &ni[1], &ni[2], &nGroup) != 8)
					return ParseError(sLine);
				for (int k = 0; k < 3; ++k)
				{
					if (vi[k] >= mesh.Vertices.size())
						return FormatString("mesh \"%s\" tri #%i accesses vertex %i, but we only have %i",
						                    mesh.sName.c_str(), static_cast<int>(j), vi[k],
						                    static_cast<int>(mesh.Vertices.size()));
					if (ni[k] >= normals.size())
						return FormatString("mesh \"%s\" tri #%i accesses normal %i, but we only have %i",
						                    mesh.sName.c_str(), static_cast<int>(j), ni[k],
						                    static_cast<int>(normals.size()));
					mesh.Vertices[vi[k]].n = normals[ni[k]];
					mesh.Triangles[j].nVertexIndices[k] = vi[k];
				}
			}
		}
	}
	return std::string();
}

void RageModelGeometry::LoadMilkshapeAscii(const std::string &sPath, bool bNeedsNormals)
{
	std::string sFixedPath = sPath;
	BackslashesToSlashes(sFixedPath);

	m_Meshes.clear();
	ResetBoundingBox(m_vMins, m_vMaxs);
	const std::string sError = ReadMilkshapeAscii(sFixedPath);
	if (!sError.empty())
	{
		// A broken model draws nothing; the game goes on.
		if (LOG != nullptr)
			LOG->LogWarning("%s", sError.c_str());
		m_Meshes.clear();
		ResetBoundingBox(m_vMins, m_vMaxs);
	}

	MoveSharedBonesToMeshes();

	if (m_Meshes.size() == 2 && m_Meshes[0].sName == m_Meshes[1].sName && DISPLAY != nullptr &&
	    DISPLAY->SupportsPerVertexTextureScale() &&
	    m_Meshes[0].Vertices.size() + m_Meshes[1].Vertices.size() <= MAX_VERTICES)
		AppendMesh(m_Meshes[0], m_Meshes[1]);

	if (m_pCompiledGeometry != nullptr)
		m_pCompiledGeometry->Set(m_Meshes, bNeedsNormals);
}
