#pragma once
// Other installed programs of the family. Least form: nothing is found.

#include <string>

namespace OtherGames
{
	void FindSongFolders();
	void BringNoteSkinsAtStart(bool bPlayLinkNamedFirstScreen);
	// The other-games question screen.
	std::string GetScreenName();
}
