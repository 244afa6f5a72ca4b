#pragma once
// Named characters that texts write as markers: "&name;" for a named
// character and "&#65;" or "&x41;" for one given by its number.
// Least form: the symbol and private-use names; the kana names are not
// entered yet.

#include <cstdint>
#include <string>

namespace GlyphAliases
{
	// Replaces every alias marker of the UTF-8 text by its character; a
	// marker of an unknown name stays as written.
	void ReplaceMarkers(std::string &text);
	// The code point of an alias name, ignoring the case of ASCII letters.
	bool LookUp(const std::string &sName, uint32_t &iCodePoint);
}
