#pragma once
// A game definition. Least form: its name, which also names its input scheme.

#include <string>

struct Game
{
	const char *m_szName;
	const char *GetInputSchemeName() const { return m_szName; }
};
