#include "RageShader.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "LuaBinding.h"
#include "RageLog.h"
#include "RageUtil.h"

namespace
{
	// Every shader ever loaded, in load order.
	std::vector<std::unique_ptr<RageShader>> &ShaderList()
	{
		static std::vector<std::unique_ptr<RageShader>> list;
		return list;
	}
}

RageShader::RageShader(int iId, const std::string &sPath, const std::string &sSource)
	: m_iId(iId), m_sPath(sPath), m_sSource(sSource)
{
}

RageShader *RageShader::Load(const std::string &sPath, std::string &sErrorOut)
{
	std::string sSource;
	if (!GetFileContents(sPath, sSource))
	{
		sErrorOut = "can't read " + sPath;
		return nullptr;
	}

	auto &list = ShaderList();
	for (auto it = list.rbegin(); it != list.rend(); ++it)
	{
		if ((*it)->m_sPath != sPath)
			continue;
		if ((*it)->m_sSource == sSource)
			return it->get();
		break;
	}

	if (list.size() >= MAX_SHADERS)
	{
		sErrorOut = FormatString("can't load %s: %d shaders are already loaded", sPath.c_str(), MAX_SHADERS);
		return nullptr;
	}

	const int iId = static_cast<int>(list.size()) + 1;
	list.emplace_back(new RageShader(iId, sPath, sSource));
	if (LOG != nullptr)
		LOG->LogTrace("RageShader: %s is shader %d", sPath.c_str(), iId);
	return list.back().get();
}

void RageShader::SetUniform(const std::string &sName, const float *values, int count)
{
	count = std::clamp(count, 1, 4);
	Uniform u;
	u.count = count;
	for (int i = 0; i < count; ++i)
		u.values[i] = values[i];
	m_Uniforms[sName] = u;
	++m_iGeneration;
}

void RageShader::PushSelf(lua_State *L)
{
	Luna<RageShader>::PushObject(L, this);
}

class LunaRageShader : public Luna<RageShader>
{
public:
	static int SetUniformN(RageShader *p, lua_State *L, int count)
	{
		const std::string sName = luaL_checkstring(L, 1);
		float values[4] = {};
		for (int i = 0; i < count; ++i)
			values[i] = static_cast<float>(luaL_checknumber(L, 2 + i));
		p->SetUniform(sName, values, count);
		p->PushSelf(L);
		return 1;
	}
	static int uniform1f(RageShader *p, lua_State *L) { return SetUniformN(p, L, 1); }
	static int uniform2f(RageShader *p, lua_State *L) { return SetUniformN(p, L, 2); }
	static int uniform3f(RageShader *p, lua_State *L) { return SetUniformN(p, L, 3); }
	static int uniform4f(RageShader *p, lua_State *L) { return SetUniformN(p, L, 4); }
	static int GetPath(RageShader *p, lua_State *L)
	{
		LuaPushString(L, p->GetPath());
		return 1;
	}

	LunaRageShader() : Luna<RageShader>("RageShader")
	{
		ADD_METHOD(uniform1f);
		ADD_METHOD(uniform2f);
		ADD_METHOD(uniform3f);
		ADD_METHOD(uniform4f);
		ADD_METHOD(GetPath);
	}
};
LUA_REGISTER_CLASS(RageShader)
