#pragma once
// The embedded mode driven by a hosting page. Least form: the "embed"
// argument and nothing else.

#include <string>

namespace Embed
{
	bool IsEmbedded();
	void MountSong();
	void ApplyPackagePreferences();
	std::string SongsFolder();
	// The first screen the document names; empty when none.
	std::string StartFromDocument();
}
