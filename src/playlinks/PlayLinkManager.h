#pragma once
// Play links: start the game on a chosen chart. Least form: no link is given.

#include <string>

class PlayLinkManager
{
public:
	static void Create();
	static void Destroy();
	// The first screen when a play link starts the game, else empty.
	static std::string StartFromCommandLine();
	static std::string GetScreenName();

	void Update(float fDeltaTime);

private:
	PlayLinkManager();
	~PlayLinkManager();
};

// Null until Create.
extern PlayLinkManager *PLAYLINKS;
