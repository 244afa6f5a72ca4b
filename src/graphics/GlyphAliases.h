#pragma once
// Named characters that texts write as markers. Least form: no aliases yet.

#include <string>

namespace GlyphAliases
{
	// Replaces every alias marker of the text by its character.
	void ReplaceMarkers(std::string &text);
}
