#pragma once
// The font manager.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class FontManager
{
public:
	FontManager();
	virtual ~FontManager();
	FontManager(const FontManager &) = delete;
	FontManager &operator=(const FontManager &) = delete;
};

// Null until the main routine creates it.
extern FontManager *FONT;
