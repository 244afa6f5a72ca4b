// Every localized string the engine declares with a literal group and name
// (start-up and fatal-error texts among them) is in the fallback theme's
// English language file, so no such text ever asks for a missing string.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "IniFile.h"
#include "ManagerFixtures.h"
#include "RageFileManager.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace
{
	using Key = std::pair<std::string, std::string>;

	// The text of a run of adjacent C++ string literals.
	std::string LiteralText(const std::string &source)
	{
		std::string text;
		bool inside = false;
		for (size_t i = 0; i < source.size(); ++i)
		{
			const char c = source[i];
			if (!inside)
			{
				inside = c == '"';
				continue;
			}
			if (c == '"')
				inside = false;
			else if (c == '\\' && i + 1 < source.size())
			{
				const char next = source[++i];
				text += next == 'n' ? '\n' : next == 't' ? '\t' : next;
			}
			else
				text += c;
		}
		return text;
	}

	// Group and name of every LocalizedString built from two literals:
	// `LocalizedString NAME("Group", "Name")`, `LocalizedString("Group", "Name")`,
	// `make_unique<LocalizedString>("Group", "Name")`, over any line breaks.
	std::set<Key> DeclaredKeys()
	{
		const std::string literal = R"("(?:[^"\\\n]|\\.)*")";
		const std::regex declaration("LocalizedString>?\\s*(?:\\w+\\s*)?[({]\\s*(" + literal + ")\\s*,\\s*(" +
			literal + "(?:\\s*" + literal + ")*)\\s*[)}]");
		std::set<Key> keys;
		for (const auto &entry : fs::recursive_directory_iterator(fs::path(KORR_SOURCE_DIR) / "src"))
		{
			const std::string extension = entry.path().extension().string();
			if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
				continue;
			const std::string text = TestSupport::ReadOsFile(entry.path());
			if (text.find("LocalizedString") == std::string::npos)
				continue;
			for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
				keys.emplace(LiteralText((*it)[1].str()), LiteralText((*it)[2].str()));
		}
		return keys;
	}

	// A line break in a name is held as the two characters "\n" in the file.
	std::string FileKey(std::string name)
	{
		for (size_t pos; (pos = name.find('\n')) != std::string::npos;)
			name.replace(pos, 1, "\\n");
		return name;
	}

	class LocalizedStringKeys : public TestSupport::FileManagerFixture
	{
	};
}

TEST_F(LocalizedStringKeys, EveryDeclaredKeyIsInTheFallbackEnglishFile)
{
	const std::set<Key> keys = DeclaredKeys();
	// The scan sees one-line and multi-line declarations.
	ASSERT_TRUE(keys.count({"LowLevelWindow_X11", "Cannot open the X display: DISPLAY is not set."}));
	ASSERT_TRUE(keys.count({"LoadingWindow", "Couldn't open any loading windows."}));
	ASSERT_TRUE(keys.count({"Tarvoline",
		"Please do not file this error as a bug!  Use the web page below to troubleshoot this problem."}));

	ASSERT_TRUE(FILEMAN->Mount("dirro", std::string(KORR_SOURCE_DIR) + "/Themes/_fallback/Languages", "/Languages"));
	IniFile ini;
	ASSERT_TRUE(ini.LoadFromPath("/Languages/en.ini"));
	for (const auto &[group, name] : keys)
	{
		std::string value;
		EXPECT_TRUE(ini.GetValue(group, FileKey(name), value)) << "[" << group << "] " << name;
	}
}
