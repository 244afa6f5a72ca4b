#include "ProgramFolder.h"

#include <sys/wait.h>

#include "TestSupport.h"

namespace fs = std::filesystem;

void TestSupport::CopyProgramData(const fs::path &folder)
{
	const fs::path source = KORR_SOURCE_DIR;
	for (const char *szName : {"Data", "Themes", "NoteSkins"})
		fs::copy(source / szName, folder / szName, fs::copy_options::recursive);
	WriteOsFile(folder / "Portable.ini", "");
}

void TestSupport::CopyProgram(const fs::path &folder)
{
	const fs::path source = KORR_SOURCE_DIR;
	fs::copy_file(source / "korrindale", folder / "korrindale");
	fs::permissions(folder / "korrindale", fs::perms::owner_all);
	CopyProgramData(folder);
}

std::string TestSupport::HeadlessPreferences(const std::string &sExtra, const std::string &sRenderers)
{
	return "[Options]\nVideoRenderers=" + sRenderers +
	       "\nLastSeenVideoDriver=OpenGL\nSoundDrivers=Null\nShowLoadingWindow=0\nQuitAfterIdleSeconds=1\n" + sExtra;
}

void TestSupport::WritePreferences(const fs::path &folder, const std::string &sText)
{
	WriteOsFile(folder / "Save/Preferences.ini", sText);
}

int TestSupport::ExitStatus(int status)
{
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
