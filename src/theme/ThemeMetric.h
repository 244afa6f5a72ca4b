#pragma once
// Metric objects: a group and a name that re-read their value from the
// current theme at every theme load and hand out a cached, converted value.
// A metric whose value is a Lua function is called on every read.

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "AutoPtrCopyOnWrite.h"
#include "EnumHelper.h"
#include "LuaReference.h"
#include "RageColor.h"
#include "RageException.h"

class IThemeMetric
{
public:
	virtual ~IThemeMetric() = default;
	virtual void Read() = 0;
	virtual void Clear() = 0;
};

// The untyped half of every ThemeMetric<T>; the typed half converts.
namespace ThemeMetricDetail
{
	// Whether a theme is loaded to read from.
	bool ThemeIsLoaded();
	// Evaluates group/name into `value` and pushes it onto a borrowed thread;
	// the caller converts the top and calls Finish.
	lua_State *BeginRead(const std::string &group, const std::string &name, LuaReference &value);
	// Pushes the held function's result (or nothing, returning false, when
	// the call failed or gave nil); the caller converts it and calls Finish.
	lua_State *BeginCall(const std::string &group, const std::string &name, const LuaReference &value, bool &gotResult);
	// Pops the top and gives the thread back.
	void Finish(lua_State *&L);
	void FailUnread(const std::string &group, const std::string &name);
	bool IsFunction(lua_State *L);

	void Convert(lua_State *L, bool &out);
	void Convert(lua_State *L, int &out);
	void Convert(lua_State *L, float &out);
	void Convert(lua_State *L, std::string &out);
	void Convert(lua_State *L, RageColor &out);
	void Convert(lua_State *L, LuaReference &out);
	void Convert(lua_State *L, AutoPtrCopyOnWrite<LuaReference> &out);
}

// Enumerations read through their Lua conversion (LuaDeclareType).
template <class T>
void ConvertThemeMetricValue(lua_State *L, T &out)
{
	if constexpr (std::is_enum_v<T>)
	{
		T value{};
		Enum::Check<T>(L, -1, value, true, true);
		out = value;
	}
	else
		ThemeMetricDetail::Convert(L, out);
}

template <class T>
class ThemeMetric : public IThemeMetric
{
public:
	ThemeMetric(const std::string &group = "", const std::string &name = "")
		: m_sGroup(group), m_sName(name), m_currentValue(), m_bCallEachTime(false)
	{
		RegisterSelf();
	}
	ThemeMetric(const ThemeMetric &other)
		: IThemeMetric(), m_sGroup(other.m_sGroup), m_sName(other.m_sName), m_Value(other.m_Value),
		  m_currentValue(other.m_currentValue), m_bCallEachTime(other.m_bCallEachTime)
	{
		RegisterSelf();
	}
	ThemeMetric &operator=(const ThemeMetric &) = delete;
	~ThemeMetric() override { UnregisterSelf(); }

	void Load(const std::string &group, const std::string &name)
	{
		m_sGroup = group;
		m_sName = name;
		Read();
	}

	void Read() override
	{
		if (m_sName.empty() || !ThemeMetricDetail::ThemeIsLoaded())
		{
			m_Value.Clear();
			m_bCallEachTime = false;
			return;
		}
		lua_State *L = ThemeMetricDetail::BeginRead(m_sGroup, m_sName, m_Value);
		ConvertThemeMetricValue(L, m_currentValue);
		m_bCallEachTime = !std::is_same_v<T, LuaReference> && ThemeMetricDetail::IsFunction(L);
		ThemeMetricDetail::Finish(L);
	}

	void Clear() override { m_Value.Clear(); }

	const T &GetValue() const
	{
		ASSERT(m_sName != "");
		if (!m_Value.IsSet())
			ThemeMetricDetail::FailUnread(m_sGroup, m_sName);
		if (m_bCallEachTime)
		{
			bool gotResult = false;
			lua_State *L = ThemeMetricDetail::BeginCall(m_sGroup, m_sName, m_Value, gotResult);
			if (gotResult)
				ConvertThemeMetricValue(L, m_currentValue);
			ThemeMetricDetail::Finish(L);
		}
		return m_currentValue;
	}
	operator const T &() const { return GetValue(); }

	bool IsLoaded() const { return m_Value.IsSet(); }
	const std::string &GetGroup() const { return m_sGroup; }
	const std::string &GetName() const { return m_sName; }

protected:
	std::string m_sGroup;
	std::string m_sName;
	LuaReference m_Value;
	mutable T m_currentValue;
	bool m_bCallEachTime;

private:
	void RegisterSelf();
	void UnregisterSelf();
};

// A list of metrics of one group named by a function of the index.
template <class T>
class ThemeMetric1D : public IThemeMetric
{
public:
	using MetricNameFn = std::string (*)(size_t);

	ThemeMetric1D(const std::string &group, MetricNameFn nameFn, size_t count) { Load(group, nameFn, count); }
	ThemeMetric1D() = default;

	void Load(const std::string &group, MetricNameFn nameFn, size_t count)
	{
		m_metrics.clear();
		m_metrics.reserve(count);
		for (size_t i = 0; i < count; ++i)
			m_metrics.emplace_back(std::make_unique<ThemeMetric<T>>());
		for (size_t i = 0; i < count; ++i)
			m_metrics[i]->Load(group, nameFn(i));
	}
	void Read() override
	{
		for (auto &metric : m_metrics)
			metric->Read();
	}
	void Clear() override
	{
		for (auto &metric : m_metrics)
			metric->Clear();
	}
	const T &GetValue(size_t i) const { return m_metrics.at(i)->GetValue(); }
	size_t size() const { return m_metrics.size(); }

private:
	std::vector<std::unique_ptr<ThemeMetric<T>>> m_metrics;
};

// Rows of metrics of one group named by a function of row and column.
template <class T>
class ThemeMetric2D : public IThemeMetric
{
public:
	using MetricNameFn = std::string (*)(size_t, size_t);

	ThemeMetric2D(const std::string &group, MetricNameFn nameFn, size_t rows, size_t columns)
	{
		Load(group, nameFn, rows, columns);
	}
	ThemeMetric2D() = default;

	void Load(const std::string &group, MetricNameFn nameFn, size_t rows, size_t columns)
	{
		m_rows.clear();
		m_rows.resize(rows);
		for (size_t r = 0; r < rows; ++r)
		{
			for (size_t c = 0; c < columns; ++c)
				m_rows[r].emplace_back(std::make_unique<ThemeMetric<T>>());
			for (size_t c = 0; c < columns; ++c)
				m_rows[r][c]->Load(group, nameFn(r, c));
		}
	}
	void Read() override
	{
		for (auto &row : m_rows)
			for (auto &metric : row)
				metric->Read();
	}
	void Clear() override
	{
		for (auto &row : m_rows)
			for (auto &metric : row)
				metric->Clear();
	}
	const T &GetValue(size_t row, size_t column) const { return m_rows.at(row).at(column)->GetValue(); }

private:
	std::vector<std::vector<std::unique_ptr<ThemeMetric<T>>>> m_rows;
};

// Metrics keyed by a text, each with its own group and name.
template <class T>
class ThemeMetricMap : public IThemeMetric
{
public:
	void Load(const std::string &key, const std::string &group, const std::string &name)
	{
		auto &metric = m_metrics[key];
		if (!metric)
			metric = std::make_unique<ThemeMetric<T>>();
		metric->Load(group, name);
	}
	void Read() override
	{
		for (auto &[key, metric] : m_metrics)
			metric->Read();
	}
	void Clear() override
	{
		for (auto &[key, metric] : m_metrics)
			metric->Clear();
	}
	const T &GetValue(const std::string &key) const { return m_metrics.at(key)->GetValue(); }

private:
	std::map<std::string, std::unique_ptr<ThemeMetric<T>>> m_metrics;
};

namespace ThemeMetricDetail
{
	void Register(IThemeMetric *metric);
	void Unregister(IThemeMetric *metric);
}

template <class T>
void ThemeMetric<T>::RegisterSelf()
{
	ThemeMetricDetail::Register(this);
}

template <class T>
void ThemeMetric<T>::UnregisterSelf()
{
	ThemeMetricDetail::Unregister(this);
}
