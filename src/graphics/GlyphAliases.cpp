#include "GlyphAliases.h"

void GlyphAliases::ReplaceMarkers(std::string & /* text */)
{
	// The alias table arrives with the fonts; until then no marker is known.
}
