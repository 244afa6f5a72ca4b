#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFileTestEnv.h"
#include "Dialog.h"
#include "JsonUtil.h"

namespace
{
	// Counts the dialogs shown while it lives instead of showing them.
	struct DialogCounter
	{
		DialogCounter()
		{
			Dialog::SetCountOnly(true);
			m_start = Dialog::GetCountedDialogs();
		}
		~DialogCounter() { Dialog::SetCountOnly(false); }
		int Shown() const { return Dialog::GetCountedDialogs() - m_start; }
		int m_start = 0;
	};
} // namespace

using JsonUtilTest = DataFileTest;

TEST_F(JsonUtilTest, FileWithCommentsParses)
{
	WriteOs("chart.json", "// a chart\n{\n  \"title\": \"Song\", /* inline */\n  \"bpm\": [120, 180]\n}\n");
	Json::Value root;
	ASSERT_TRUE(LoadFromFileShowErrors(root, Vfs("chart.json")));
	EXPECT_EQ(root["title"].asString(), "Song");
	EXPECT_EQ(root["bpm"][1].asInt(), 180);
}

TEST_F(JsonUtilTest, SyntaxErrorLogsAndShowsDialog)
{
	WriteOs("broken.json", "{\n  \"unclosedkey: 1\n");
	Json::Value root;
	DialogCounter dialogs;
	EXPECT_FALSE(LoadFromFileShowErrors(root, Vfs("broken.json")));
	EXPECT_EQ(dialogs.Shown(), 1);
	EXPECT_TRUE(RecentLogContains("JSON: LoadFromFileShowErrors failed: * Line"));
	EXPECT_TRUE(RecentLogContains("[JSON_PARSE_ERROR]"));
}

TEST_F(JsonUtilTest, StringParseErrorLogsWithoutDialog)
{
	Json::Value root;
	std::string error;
	DialogCounter dialogs;
	EXPECT_FALSE(JsonLoadFromString(root, "[1, 2,, 3]", error));
	EXPECT_NE(error.find("Line 1"), std::string::npos);
	EXPECT_TRUE(RecentLogContains("JSON: LoadFromFileShowErrors failed: "));
	EXPECT_EQ(dialogs.Shown(), 0);
}

TEST_F(JsonUtilTest, NestingPastTheReaderLimitIsAParseErrorNotACrash)
{
	Json::Value root;
	std::string error;
	EXPECT_FALSE(JsonLoadFromString(root, std::string(1100, '['), error));
	EXPECT_FALSE(error.empty());
	EXPECT_TRUE(root.isNull());
	EXPECT_TRUE(RecentLogContains("JSON: LoadFromFileShowErrors failed: "));
}

TEST_F(JsonUtilTest, MissingFileWarnsWithoutDialog)
{
	Json::Value root;
	DialogCounter dialogs;
	EXPECT_FALSE(LoadFromFileShowErrors(root, Vfs("nothere.json")));
	EXPECT_EQ(dialogs.Shown(), 0);
	EXPECT_TRUE(RecentLogContains("Couldn't open /data/nothere.json for reading: "));
}

TEST(JsonScalarsToStrings, KeepsScalarsInOrderAndSkipsContainers)
{
	Json::Value array(Json::arrayValue);
	array.append(1);
	array.append("a");
	array.append(true);
	array.append(Json::Value());
	array.append(Json::Value(Json::arrayValue));
	array.append(Json::Value(Json::objectValue));
	EXPECT_EQ(JsonScalarsToStrings(array), (std::vector<std::string>{"1", "a", "true", ""}));
	EXPECT_TRUE(JsonScalarsToStrings(Json::Value(5)).empty());
}

TEST_F(JsonUtilTest, CompactIsOneLineStyledIsIndented)
{
	Json::Value root;
	root["a"] = 1;
	root["b"].append("x");
	ASSERT_TRUE(JsonWriteFile(root, Vfs("compact.json"), true));
	ASSERT_TRUE(JsonWriteFile(root, Vfs("styled.json"), false));

	const std::string compact = ReadOs("compact.json");
	EXPECT_EQ(compact, "{\"a\":1,\"b\":[\"x\"]}\n");
	const std::string styled = ReadOs("styled.json");
	EXPECT_NE(styled.find("\n   \"a\" : 1,"), std::string::npos) << styled;

	Json::Value back;
	ASSERT_TRUE(LoadFromFileShowErrors(back, Vfs("styled.json")));
	EXPECT_EQ(back, root);
}

TEST_F(JsonUtilTest, WriteThatCannotCompleteReturnsFalseAndKeepsOldFile)
{
	WriteOs("chart.json", "{\"old\":true}");
	Json::Value small;
	small["text"] = std::string(3000, 'x');
	Json::Value big;
	big["text"] = std::string(200000, 'y');
	{
		FileSizeLimit limit(1024);
		// Fits the write buffer: fails when the close commits it.
		EXPECT_FALSE(JsonWriteFile(small, Vfs("chart.json"), true));
		// Larger than the buffer: the write itself fails.
		EXPECT_FALSE(JsonWriteFile(big, Vfs("chart.json"), false));
	}
	EXPECT_EQ(ReadOs("chart.json"), "{\"old\":true}");
	EXPECT_TRUE(RecentLogContains("Couldn't write /data/chart.json"));
}
