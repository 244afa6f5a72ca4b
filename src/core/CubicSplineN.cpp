#include "CubicSplineN.h"

#include "LuaBinding.h"
#include "LuaLiveObjects.h"
#include "LuaManager.h"
#include "RageException.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Splines that Lua holds values of; a destroyed spline leaves the set.
	LuaLiveObjects &LiveSplines()
	{
		static auto *live = new LuaLiveObjects;
		return *live;
	}
}

CubicSplineN::~CubicSplineN() { LiveSplines().Remove(this); }

void CubicSplineN::solve()
{
	if (!m_dirty)
		return;
	for (CubicSpline &spline : m_splines)
	{
		if (m_polygonal)
			spline.solve_linear();
		else if (m_loop)
			spline.solve_periodic();
		else
			spline.solve_natural();
	}
	m_dirty = false;
}

void CubicSplineN::evaluate(float t, std::vector<float> &out) const
{
	for (const CubicSpline &spline : m_splines)
		out.push_back(spline.evaluate(t, m_loop));
}

void CubicSplineN::evaluate_derivative(float t, std::vector<float> &out) const
{
	for (const CubicSpline &spline : m_splines)
		out.push_back(spline.evaluate_derivative(t, m_loop));
}

void CubicSplineN::evaluate_second_derivative(float t, std::vector<float> &out) const
{
	for (const CubicSpline &spline : m_splines)
		out.push_back(spline.evaluate_second_derivative(t, m_loop));
}

void CubicSplineN::evaluate_third_derivative(float t, std::vector<float> &out) const
{
	for (const CubicSpline &spline : m_splines)
		out.push_back(spline.evaluate_third_derivative(t, m_loop));
}

void CubicSplineN::evaluate(float t, Vector3 &out) const
{
	ASSERT(m_splines.size() == 3);
	out = {m_splines[0].evaluate(t, m_loop), m_splines[1].evaluate(t, m_loop), m_splines[2].evaluate(t, m_loop)};
}

void CubicSplineN::evaluate_derivative(float t, Vector3 &out) const
{
	ASSERT(m_splines.size() == 3);
	out = {m_splines[0].evaluate_derivative(t, m_loop), m_splines[1].evaluate_derivative(t, m_loop),
	       m_splines[2].evaluate_derivative(t, m_loop)};
}

void CubicSplineN::set_point(size_t index, const std::vector<float> &values)
{
	if (values.size() != m_splines.size())
		FAIL_M("CubicSplineN::set_point requires the passed point to be the same dimension as the spline.");
	for (size_t i = 0; i < m_splines.size(); ++i)
		m_splines[i].set_point(index, values[i]);
	m_dirty = true;
}

void CubicSplineN::set_coefficients(size_t index, const std::vector<float> &b, const std::vector<float> &c,
                                    const std::vector<float> &d)
{
	if (b.size() != c.size() || c.size() != d.size() || d.size() != m_splines.size())
		FAIL_M("CubicSplineN: coefficient vectors must be the same dimension as the spline.");
	for (size_t i = 0; i < m_splines.size(); ++i)
		m_splines[i].set_coefficients(index, b[i], c[i], d[i]);
	m_dirty = true;
}

void CubicSplineN::get_coefficients(size_t index, std::vector<float> &b, std::vector<float> &c,
                                    std::vector<float> &d) const
{
	if (b.size() != c.size() || c.size() != d.size() || d.size() != m_splines.size())
		FAIL_M("CubicSplineN: coefficient vectors must be the same dimension as the spline.");
	for (size_t i = 0; i < m_splines.size(); ++i)
		m_splines[i].get_coefficients(index, b[i], c[i], d[i]);
}

void CubicSplineN::set_spatial_extent(size_t dimension, float extent)
{
	if (dimension >= m_splines.size())
		FAIL_M("CubicSplineN: index of spline to set extent of is out of range.");
	m_splines[dimension].m_spatial_extent = extent;
	m_dirty = true;
}

float CubicSplineN::get_spatial_extent(size_t dimension) const
{
	if (dimension >= m_splines.size())
		FAIL_M("CubicSplineN: index of spline to get extent of is out of range.");
	return m_splines[dimension].m_spatial_extent;
}

void CubicSplineN::set_size(size_t count)
{
	for (CubicSpline &spline : m_splines)
		spline.set_size(count);
	m_dirty = true;
}

size_t CubicSplineN::get_size() const { return m_splines.empty() ? 0 : m_splines[0].get_size(); }

bool CubicSplineN::empty() const { return m_splines.empty() || m_splines[0].empty(); }

void CubicSplineN::set_dimension(size_t count)
{
	m_splines.resize(count);
	m_dirty = true;
}

void CubicSplineN::set_loop(bool loop)
{
	m_loop = loop;
	m_dirty = true;
}

void CubicSplineN::set_polygonal(bool polygonal)
{
	m_polygonal = polygonal;
	m_dirty = true;
}

void CubicSplineN::tween(const CubicSplineN &from, const CubicSplineN &to, float fraction)
{
	if (from.m_splines.size() != m_splines.size() || to.m_splines.size() != m_splines.size())
		FAIL_M("Cannot tween splines of different dimensions.");
	const CubicSplineN &flagsFrom = fraction >= 0.5f ? to : from;
	const bool loop = flagsFrom.m_loop, polygonal = flagsFrom.m_polygonal;

	// The count moves from the first spline's to the second's and stays there
	// past 1; below 0 it stays at the first spline's.
	const size_t fromSize = from.get_size(), toSize = to.get_size();
	size_t count = fromSize;
	if (fraction > 0)
	{
		const double moved = std::trunc(double(fraction) * (double(toSize) - double(fromSize)));
		const double target = double(fromSize) + moved;
		count = toSize >= fromSize ? size_t(std::min(target, double(toSize))) : size_t(std::max(target, double(toSize)));
	}

	// Built apart first: this spline may be from or to.
	std::vector<CubicSpline> result(m_splines.size());
	for (size_t k = 0; k < result.size(); ++k)
	{
		result[k].m_spatial_extent = m_splines[k].m_spatial_extent;
		result[k].set_size(count);
		for (size_t j = 0; j < count; ++j)
		{
			float h[4] = {}, g[4] = {};
			const bool inFrom = j < fromSize, inTo = j < toSize;
			if (inFrom)
				from.m_splines[k].get_point_full(j, h[0], h[1], h[2], h[3]);
			if (inTo)
				to.m_splines[k].get_point_full(j, g[0], g[1], g[2], g[3]);
			float v[4];
			for (int i = 0; i < 4; ++i)
				v[i] = inFrom && inTo ? h[i] + (g[i] - h[i]) * fraction : (inFrom ? h[i] : g[i]);
			result[k].set_point_full(j, v[0], v[1], v[2], v[3]);
		}
	}
	m_splines = std::move(result);
	m_loop = loop;
	m_polygonal = polygonal;
	m_dirty = true;
}

void CubicSplineN::PushSelf(lua_State *L)
{
	LiveSplines().Add(this);
	Luna<CubicSplineN>::PushObject(L, this);
}

namespace
{
	// Lua point indices count from 1; every dimension must hold the point.
	size_t CheckPointIndex(lua_State *L, const CubicSplineN *p, int arg, size_t dimensionSize)
	{
		const int index = static_cast<int>(luaL_checkinteger(L, arg));
		if (index < 1 || size_t(index) > p->get_size() || size_t(index) > dimensionSize)
			luaL_error(L, "Spline point index out of range.");
		return size_t(index - 1);
	}

	size_t CheckDimensionIndex(lua_State *L, const CubicSplineN *p, int arg)
	{
		const int index = static_cast<int>(luaL_checkinteger(L, arg));
		if (index < 1 || size_t(index) > p->get_dimension())
			luaL_error(L, "Spline dimension index out of range.");
		return size_t(index - 1);
	}

	// Entries 1 .. #table as numbers, cut or padded with zeros to `count`.
	std::vector<float> ReadValueTable(lua_State *L, int arg, size_t count)
	{
		std::vector<float> values;
		const int length = static_cast<int>(lua_objlen(L, arg));
		for (int i = 1; i <= length; ++i)
		{
			lua_rawgeti(L, arg, i);
			values.push_back(float(luaL_checknumber(L, -1)));
			lua_pop(L, 1);
		}
		values.resize(count, 0.0f);
		return values;
	}

	void PushValueTable(lua_State *L, const std::vector<float> &values)
	{
		lua_createtable(L, int(values.size()), 0);
		for (size_t i = 0; i < values.size(); ++i)
		{
			lua_pushnumber(L, values[i]);
			lua_rawseti(L, -2, int(i + 1));
		}
	}
}

class LunaCubicSplineN : public Luna<CubicSplineN>
{
public:
	static CubicSplineN *Live(CubicSplineN *p, lua_State *L)
	{
		LiveSplines().Check(L, p, "CubicSplineN");
		return p;
	}

	template <void (CubicSplineN::*Evaluate)(float, std::vector<float> &) const>
	static int EvaluateInto(CubicSplineN *p, lua_State *L)
	{
		Live(p, L);
		const float t = float(luaL_checknumber(L, 1));
		std::vector<float> values;
		values.reserve(p->get_dimension());
		(p->*Evaluate)(t, values);
		PushValueTable(L, values);
		return 1;
	}

	static int solve(CubicSplineN *p, lua_State *L)
	{
		Live(p, L)->solve();
		COMMON_RETURN_SELF;
	}
	static int evaluate(CubicSplineN *p, lua_State *L) { return EvaluateInto<&CubicSplineN::evaluate>(p, L); }
	static int evaluate_derivative(CubicSplineN *p, lua_State *L)
	{
		return EvaluateInto<&CubicSplineN::evaluate_derivative>(p, L);
	}
	static int evaluate_second_derivative(CubicSplineN *p, lua_State *L)
	{
		return EvaluateInto<&CubicSplineN::evaluate_second_derivative>(p, L);
	}
	static int evaluate_third_derivative(CubicSplineN *p, lua_State *L)
	{
		return EvaluateInto<&CubicSplineN::evaluate_third_derivative>(p, L);
	}
	static int set_point(CubicSplineN *p, lua_State *L)
	{
		const size_t index = CheckPointIndex(L, Live(p, L), 1, MinDimensionSize(p));
		if (!lua_istable(L, 2))
			luaL_error(L, "Spline point must be a table.");
		p->set_point(index, ReadValueTable(L, 2, p->get_dimension()));
		COMMON_RETURN_SELF;
	}
	static int set_coefficients(CubicSplineN *p, lua_State *L)
	{
		const size_t index = CheckPointIndex(L, Live(p, L), 1, MinDimensionSize(p));
		if (!lua_istable(L, 2) || !lua_istable(L, 3) || !lua_istable(L, 4))
			luaL_error(L, "Spline coefficient args must be three tables.");
		const size_t dimensions = p->get_dimension();
		const std::vector<float> b = ReadValueTable(L, 2, dimensions);
		const std::vector<float> c = ReadValueTable(L, 3, dimensions);
		const std::vector<float> d = ReadValueTable(L, 4, dimensions);
		p->set_coefficients(index, b, c, d);
		COMMON_RETURN_SELF;
	}
	static int get_coefficients(CubicSplineN *p, lua_State *L)
	{
		const size_t index = CheckPointIndex(L, Live(p, L), 1, MinDimensionSize(p));
		const size_t dimensions = p->get_dimension();
		std::vector<float> b(dimensions), c(dimensions), d(dimensions);
		p->get_coefficients(index, b, c, d);
		lua_createtable(L, 3, 0);
		PushValueTable(L, b);
		lua_rawseti(L, -2, 1);
		PushValueTable(L, c);
		lua_rawseti(L, -2, 2);
		PushValueTable(L, d);
		lua_rawseti(L, -2, 3);
		return 1;
	}
	static int set_spatial_extent(CubicSplineN *p, lua_State *L)
	{
		const size_t dimension = CheckDimensionIndex(L, Live(p, L), 1);
		const float extent = float(luaL_checknumber(L, 2));
		p->set_spatial_extent(dimension, extent);
		COMMON_RETURN_SELF;
	}
	static int get_spatial_extent(CubicSplineN *p, lua_State *L)
	{
		const size_t dimension = CheckDimensionIndex(L, Live(p, L), 1);
		lua_pushnumber(L, p->get_spatial_extent(dimension));
		return 1;
	}
	static int get_max_t(CubicSplineN *p, lua_State *L)
	{
		const size_t size = Live(p, L)->get_size();
		// A non-looped spline without points has no range: 0.
		if (p->get_loop())
			lua_pushnumber(L, double(size));
		else
			lua_pushnumber(L, size == 0 ? 0.0 : double(size - 1));
		return 1;
	}
	static int set_size(CubicSplineN *p, lua_State *L)
	{
		Live(p, L);
		const int size = static_cast<int>(luaL_checkinteger(L, 1));
		if (size < 0)
			luaL_error(L, "A spline cannot have less than 0 points.");
		p->set_size(size_t(size));
		COMMON_RETURN_SELF;
	}
	static int get_size(CubicSplineN *p, lua_State *L)
	{
		lua_pushnumber(L, double(Live(p, L)->get_size()));
		return 1;
	}
	static int set_dimension(CubicSplineN *p, lua_State *L)
	{
		if (Live(p, L)->m_owned_by_actor)
			luaL_error(L, "This spline cannot be redimensioned because it is owned by an actor that relies on it "
			              "having fixed dimensions.");
		const int dimensions = static_cast<int>(luaL_checkinteger(L, 1));
		if (dimensions < 0)
			luaL_error(L, "A spline cannot have less than 0 dimensions.");
		p->set_dimension(size_t(dimensions));
		COMMON_RETURN_SELF;
	}
	static int get_dimension(CubicSplineN *p, lua_State *L)
	{
		lua_pushnumber(L, double(Live(p, L)->get_dimension()));
		return 1;
	}
	static int empty(CubicSplineN *p, lua_State *L)
	{
		lua_pushboolean(L, Live(p, L)->empty());
		return 1;
	}
	static int set_loop(CubicSplineN *p, lua_State *L)
	{
		Live(p, L)->set_loop(lua_toboolean(L, 1) != 0);
		COMMON_RETURN_SELF;
	}
	static int get_loop(CubicSplineN *p, lua_State *L)
	{
		lua_pushboolean(L, Live(p, L)->get_loop());
		return 1;
	}
	static int set_polygonal(CubicSplineN *p, lua_State *L)
	{
		Live(p, L)->set_polygonal(lua_toboolean(L, 1) != 0);
		COMMON_RETURN_SELF;
	}
	static int get_polygonal(CubicSplineN *p, lua_State *L)
	{
		lua_pushboolean(L, Live(p, L)->get_polygonal());
		return 1;
	}
	static int set_dirty(CubicSplineN *p, lua_State *L)
	{
		Live(p, L)->set_dirty(lua_toboolean(L, 1) != 0);
		COMMON_RETURN_SELF;
	}
	static int get_dirty(CubicSplineN *p, lua_State *L)
	{
		lua_pushboolean(L, Live(p, L)->get_dirty());
		return 1;
	}
	static int destroy(CubicSplineN *p, lua_State *L)
	{
		if (Live(p, L)->m_owned_by_actor)
			luaL_error(L, "This spline cannot be destroyed because it is owned by an actor that relies on it existing.");
		delete p;
		return 0;
	}

	LunaCubicSplineN() : Luna<CubicSplineN>("CubicSplineN")
	{
		ADD_METHOD(solve);
		ADD_METHOD(evaluate);
		ADD_METHOD(evaluate_derivative);
		ADD_METHOD(evaluate_second_derivative);
		ADD_METHOD(evaluate_third_derivative);
		ADD_METHOD(set_point);
		ADD_METHOD(set_coefficients);
		ADD_METHOD(get_coefficients);
		ADD_METHOD(set_spatial_extent);
		ADD_METHOD(get_spatial_extent);
		ADD_METHOD(get_max_t);
		ADD_METHOD(set_size);
		ADD_METHOD(get_size);
		ADD_METHOD(set_dimension);
		ADD_METHOD(get_dimension);
		ADD_METHOD(empty);
		ADD_METHOD(set_loop);
		ADD_METHOD(get_loop);
		ADD_METHOD(set_polygonal);
		ADD_METHOD(get_polygonal);
		ADD_METHOD(set_dirty);
		ADD_METHOD(get_dirty);
		ADD_METHOD(destroy);
	}

private:
	// Dimensions added after points were set hold fewer points: a point index
	// must lie inside every dimension.
	static size_t MinDimensionSize(const CubicSplineN *p)
	{
		size_t shortest = p->get_size();
		for (const CubicSpline &spline : p->m_splines)
			shortest = std::min(shortest, spline.get_size());
		return shortest;
	}
};
LUA_REGISTER_CLASS(CubicSplineN)

namespace
{
	int CreateSpline(lua_State *L)
	{
		auto *spline = new CubicSplineN;
		spline->PushSelf(L);
		return 1;
	}

	void RegisterCreateSpline(lua_State *L)
	{
		lua_pushcfunction(L, CreateSpline);
		lua_setglobal(L, "create_spline");
	}
}
REGISTER_WITH_LUA_FUNCTION(RegisterCreateSpline)
