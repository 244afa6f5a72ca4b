#pragma once
// A value read from the current theme's metrics by group and name, read
// again whenever the theme changes. The metric text is a Lua expression.

#include <string>

#include "ThemeManager.h"

struct lua_State;

// Evaluates a metric's text; false (value untouched) when it fails.
bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, float &out);
bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, int &out);
bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text, bool &out);
bool EvaluateThemeMetric(const std::string &group, const std::string &name, const std::string &text,
	std::string &out);

template <class T>
class ThemeMetric : public IThemeMetric
{
public:
	ThemeMetric(const std::string &group = std::string(), const std::string &name = std::string())
		: m_sGroup(group), m_sName(name)
	{
		ThemeManager::RegisterMetric(this);
	}
	~ThemeMetric() override { ThemeManager::UnregisterMetric(this); }
	ThemeMetric(const ThemeMetric &) = delete;
	ThemeMetric &operator=(const ThemeMetric &) = delete;

	void Load(const std::string &group, const std::string &name)
	{
		m_sGroup = group;
		m_sName = name;
		Read();
	}

	// Without a name or a loaded theme the value is cleared.
	void Read() override
	{
		std::string text;
		T value{};
		if (!m_sName.empty() && THEME != nullptr && THEME->GetMetricText(m_sGroup, m_sName, text) &&
			EvaluateThemeMetric(m_sGroup, m_sName, text, value))
		{
			m_Value = value;
			m_bLoaded = true;
			return;
		}
		Clear();
	}

	void Clear() override
	{
		m_Value = T{};
		m_bLoaded = false;
	}

	const T &GetValue() const { return m_Value; }
	bool IsLoaded() const { return m_bLoaded; }

private:
	std::string m_sGroup;
	std::string m_sName;
	T m_Value{};
	bool m_bLoaded = false;
};
