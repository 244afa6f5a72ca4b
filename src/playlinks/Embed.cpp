#include "Embed.h"

#include "ManagerCallLog.h"
#include "RageUtil.h"

bool Embed::IsEmbedded()
{
	return FindCommandLineOption("embed");
}

void Embed::MountSong()
{
	ManagerCallLog::Record("Embed::MountSong");
}

void Embed::ApplyPackagePreferences()
{
	ManagerCallLog::Record("Embed::ApplyPackagePreferences");
}

std::string Embed::SongsFolder()
{
	return "/Songs/";
}

std::string Embed::StartFromDocument()
{
	return std::string();
}
