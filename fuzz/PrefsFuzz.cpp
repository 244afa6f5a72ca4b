// Preference and INI files. The input is read as an INI file and written
// back; reading that text and writing it again must give it unchanged (a
// save never alters what the last save wrote). Then it is the preference
// file "Save/Preferences.ini" that the preferences read at start and save.

#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "IniFile.h"
#include "PrefsManager.h"
#include "RageFileManager.h"
#include "RageFileObjMem.h"

namespace
{
	std::string SaveToString(IniFile &ini)
	{
		RageFileObjMem file;
		ini.SaveToOpenFile(file);
		return file.GetString();
	}

	std::string LoadAndSave(const std::string &text)
	{
		RageFileObjMem file;
		file.SetString(text);
		IniFile ini;
		ini.LoadFromOpenFile(file);
		return SaveToString(ini);
	}

	void CheckSaveIsStable(const std::string &input)
	{
		const std::string saved = LoadAndSave(input);
		const std::string again = LoadAndSave(saved);
		if (saved != again)
		{
			std::fprintf(stderr, "IniFile: saving a loaded file changed it:\n--- first save\n%s\n--- second save\n%s\n",
				saved.c_str(), again.c_str());
			std::abort();
		}
	}

	void ReadAndSavePreferences(const std::string &input)
	{
		Fuzz::ScopedLuaManagers lua;
		Fuzz::ScopedFileManager files;
		FILEMAN->Mount("mem", "(fuzz)", "/Save");
		if (!Fuzz::ScopedFileManager::WriteFile("/Save/Preferences.ini", input))
			return;
		PREFSMAN = new PrefsManager;
		PREFSMAN->ReadPreferences();
		PREFSMAN->SavePreferences();
		delete PREFSMAN;
		PREFSMAN = nullptr;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	const std::string input = Fuzz::Bytes(data, size);
	CheckSaveIsStable(input);
	ReadAndSavePreferences(input);
	return 0;
}
