#include "RageQuadratic.h"

#include "LuaBinding.h"
#include "LuaLiveObjects.h"

namespace
{
	constexpr float Sixth = 0.16666667f;
	constexpr float Third = 0.33333334f;
	constexpr float Half = 0.5f;
}

void RageQuadratic::set_from_bezier(float p1, float p2, float p3, float p4)
{
	m_fD = p1;
	m_fC = 3 * (p2 - p1);
	m_fB = 3 * (p3 - p2) - m_fC;
	m_fA = p4 - p1 - m_fC - m_fB;
}

void RageQuadratic::get_bezier(float &p1, float &p2, float &p3, float &p4) const
{
	p1 = m_fD;
	p2 = m_fD + m_fC / 3;
	p3 = m_fD + 2 * m_fC / 3 + m_fB / 3;
	p4 = m_fA + m_fB + m_fC + m_fD;
}

void RageQuadratic::set_from_cubic(float p1, float p2, float p3, float p4)
{
	m_fA = -p1 * Sixth + p2 * Half - p3 * Half + p4 * Sixth;
	m_fB = p1 * Half - p2 + p3 * Half;
	m_fC = -p1 * Third - p2 * Half + p3 - p4 * Sixth;
	m_fD = p2;
}

namespace
{
	// Polynomials that Lua holds values of (views into script curves among them).
	LuaLiveObjects &LiveQuadratics()
	{
		static auto *live = new LuaLiveObjects;
		return *live;
	}
}

RageQuadratic::~RageQuadratic() { LiveQuadratics().Remove(this); }

void RageQuadratic::PushSelf(lua_State *L)
{
	LiveQuadratics().Add(this);
	Luna<RageQuadratic>::PushObject(L, this);
}

class LunaRageQuadratic : public Luna<RageQuadratic>
{
public:
	static RageQuadratic *Live(RageQuadratic *p, lua_State *L)
	{
		LiveQuadratics().Check(L, p, "RageQuadratic");
		return p;
	}
	// Four numbers, read from the last to the first.
	static void ReadFour(lua_State *L, float v[4])
	{
		for (int i = 3; i >= 0; --i)
			v[i] = float(luaL_checknumber(L, i + 1));
	}

	static int evaluate(RageQuadratic *p, lua_State *L)
	{
		Live(p, L);
		lua_pushnumber(L, p->evaluate(float(luaL_checknumber(L, 1))));
		return 1;
	}
	static int get_bezier(RageQuadratic *p, lua_State *L)
	{
		float v[4];
		Live(p, L)->get_bezier(v[0], v[1], v[2], v[3]);
		for (float value : v)
			lua_pushnumber(L, value);
		return 4;
	}
	static int get_bezier_end(RageQuadratic *p, lua_State *L)
	{
		lua_pushnumber(L, Live(p, L)->get_bezier_end());
		return 1;
	}
	static int get_bezier_start(RageQuadratic *p, lua_State *L)
	{
		lua_pushnumber(L, Live(p, L)->get_bezier_start());
		return 1;
	}
	static int get_slope(RageQuadratic *p, lua_State *L)
	{
		Live(p, L);
		lua_pushnumber(L, p->get_slope(float(luaL_checknumber(L, 1))));
		return 1;
	}
	static int set_from_bezier(RageQuadratic *p, lua_State *L)
	{
		float v[4];
		Live(p, L);
		ReadFour(L, v);
		p->set_from_bezier(v[0], v[1], v[2], v[3]);
		COMMON_RETURN_SELF;
	}
	static int set_from_cubic(RageQuadratic *p, lua_State *L)
	{
		float v[4];
		Live(p, L);
		ReadFour(L, v);
		p->set_from_cubic(v[0], v[1], v[2], v[3]);
		COMMON_RETURN_SELF;
	}

	LunaRageQuadratic() : Luna<RageQuadratic>("RageQuadratic")
	{
		ADD_METHOD(evaluate);
		ADD_METHOD(get_bezier);
		ADD_METHOD(get_bezier_end);
		ADD_METHOD(get_bezier_start);
		ADD_METHOD(get_slope);
		ADD_METHOD(set_from_bezier);
		ADD_METHOD(set_from_cubic);
	}
};
LUA_REGISTER_CLASS(RageQuadratic)
