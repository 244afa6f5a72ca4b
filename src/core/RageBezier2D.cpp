#include "RageBezier2D.h"

#include "LuaBinding.h"
#include "LuaLiveObjects.h"
#include "LuaManager.h"

#include <cmath>

namespace
{
	// Plane curves that Lua holds values of; "destroy" deletes one.
	LuaLiveObjects &LiveBeziers()
	{
		static auto *live = new LuaLiveObjects;
		return *live;
	}
}

RageBezier2D::~RageBezier2D() { LiveBeziers().Remove(this); }

void RageBezier2D::set_from_bezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
	m_X.set_from_bezier(x1, x2, x3, x4);
	m_Y.set_from_bezier(y1, y2, y3, y4);
}

void RageBezier2D::evaluate(float t, float &x, float &y) const
{
	x = m_X.evaluate(t);
	y = m_Y.evaluate(t);
}

float RageBezier2D::evaluate_y_from_x(float x) const
{
	const float start = m_X.get_bezier_start(), end = m_X.get_bezier_end();
	float t = (x - start) / (end - start);
	for (int step = 0; step < 100; ++step)
	{
		const float error = x - m_X.evaluate(t);
		if (std::fabs(error) < 0.0001f)
			break;
		t += error / m_X.get_slope(t);
	}
	return m_Y.evaluate(t);
}

void RageBezier2D::PushSelf(lua_State *L)
{
	LiveBeziers().Add(this);
	Luna<RageBezier2D>::PushObject(L, this);
}

class LunaRageBezier2D : public Luna<RageBezier2D>
{
public:
	static RageBezier2D *Live(RageBezier2D *p, lua_State *L)
	{
		LiveBeziers().Check(L, p, "RageBezier2D");
		return p;
	}

	static int destroy(RageBezier2D *p, lua_State *L)
	{
		delete Live(p, L);
		return 0;
	}
	static int evaluate(RageBezier2D *p, lua_State *L)
	{
		Live(p, L);
		float x, y;
		p->evaluate(float(luaL_checknumber(L, 1)), x, y);
		lua_pushnumber(L, x);
		lua_pushnumber(L, y);
		return 2;
	}
	static int evaluate_y_from_x(RageBezier2D *p, lua_State *L)
	{
		Live(p, L);
		lua_pushnumber(L, p->evaluate_y_from_x(float(luaL_checknumber(L, 1))));
		return 1;
	}
	static int get_x(RageBezier2D *p, lua_State *L)
	{
		Live(p, L)->get_x().PushSelf(L);
		return 1;
	}
	static int get_y(RageBezier2D *p, lua_State *L)
	{
		Live(p, L)->get_y().PushSelf(L);
		return 1;
	}
	static int set_from_bezier(RageBezier2D *p, lua_State *L)
	{
		Live(p, L);
		float v[8];
		for (int i = 7; i >= 0; --i)
			v[i] = float(luaL_checknumber(L, i + 1));
		p->set_from_bezier(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
		COMMON_RETURN_SELF;
	}

	LunaRageBezier2D() : Luna<RageBezier2D>("RageBezier2D")
	{
		ADD_METHOD(destroy);
		ADD_METHOD(evaluate);
		ADD_METHOD(evaluate_y_from_x);
		ADD_METHOD(get_x);
		ADD_METHOD(get_y);
		ADD_METHOD(set_from_bezier);
	}
};
LUA_REGISTER_CLASS(RageBezier2D)

namespace
{
	int CreateBezier(lua_State *L)
	{
		(new RageBezier2D)->PushSelf(L);
		return 1;
	}

	void RegisterCreateBezier(lua_State *L)
	{
		lua_pushcfunction(L, CreateBezier);
		lua_setglobal(L, "create_bezier");
	}
}
REGISTER_WITH_LUA_FUNCTION(RegisterCreateBezier)
