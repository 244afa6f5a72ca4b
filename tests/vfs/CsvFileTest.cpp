#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvFile.h"
#include "DataFileTestEnv.h"

namespace
{
	using Rows = std::vector<std::vector<std::string>>;

	struct CsvCase
	{
		const char *name;
		std::string line;
		std::vector<std::string> row;
	};
} // namespace

using CsvFileTest = DataFileTest;

TEST_F(CsvFileTest, SplitsLinesIntoValues)
{
	const CsvCase cases[] = {
	    {"plain", "a,b,c", {"a", "b", "c"}},
	    {"empty middle", "a,,b", {"a", "", "b"}},
	    {"empty first", ",a", {"", "a"}},
	    {"trailing comma adds nothing", "a,", {"a"}},
	    {"blanks kept", " a ,b", {" a ", "b"}},
	    {"quoted comma", "\"a,b\",c", {"a,b", "c"}},
	    {"doubled quote reads as one", "\"x\"\"y\"", {"x\"y"}},
	    {"text after closing quote starts next value", "\"ab\"cd", {"ab", "cd"}},
	    {"empty quoted value", "\"\"", {""}},
	    {"quote inside plain value stays", "a\"b,c", {"a\"b", "c"}},
	    {"missing closing quote runs to line end", "\"ab,c", {"ab,c"}},
	    {"byte order mark dropped", "\xEF\xBB\xBF" "a,b", {"a", "b"}},
	    {"empty line", "", {}},
	};
	for (const CsvCase &c : cases)
	{
		SCOPED_TRACE(c.name);
		WriteOs("case.csv", c.line + "\r\n");
		CsvFile csv;
		ASSERT_TRUE(csv.LoadFromPath(Vfs("case.csv")));
		ASSERT_EQ(csv.m_rows.size(), 1u);
		EXPECT_EQ(csv.m_rows[0], c.row);
	}
}

TEST_F(CsvFileTest, EachLineIsOneRowAndBomDroppedOnEveryLine)
{
	WriteOs("rows.csv", "a\n\n\xEF\xBB\xBF" "b,c\n\xEF\xBB\xBF\n");
	CsvFile csv;
	ASSERT_TRUE(csv.LoadFromPath(Vfs("rows.csv")));
	EXPECT_EQ(csv.m_rows, (Rows{{"a"}, {}, {"b", "c"}, {}}));
}

TEST_F(CsvFileTest, LoadReplacesRowsAndMissingFileKeepsThem)
{
	WriteOs("one.csv", "x\n");
	CsvFile csv;
	csv.m_rows = {{"old"}};
	ASSERT_TRUE(csv.LoadFromPath(Vfs("one.csv")));
	EXPECT_EQ(csv.m_rows, (Rows{{"x"}}));

	EXPECT_FALSE(csv.LoadFromPath(Vfs("absent.csv")));
	EXPECT_FALSE(csv.GetError().empty());
	EXPECT_EQ(csv.m_rows, (Rows{{"x"}}));
	EXPECT_TRUE(RecentLogContains("Reading '/data/absent.csv' failed: "));
}

TEST_F(CsvFileTest, SavesEveryValueQuotedWithCrLf)
{
	CsvFile csv;
	csv.m_rows = {{"a", ""}, {}, {"say \"hi\"", "x,y"}};
	ASSERT_TRUE(csv.SaveToPath(Vfs("out.csv")));
	EXPECT_EQ(ReadOs("out.csv"), "\"a\",\"\"\r\n\r\n\"say \"\"hi\"\"\",\"x,y\"\r\n");

	CsvFile none;
	ASSERT_TRUE(none.SaveToPath(Vfs("none.csv")));
	EXPECT_EQ(ReadOs("none.csv"), "");
}

TEST_F(CsvFileTest, QuotesSurviveSaveAndLoad)
{
	CsvFile csv;
	csv.m_rows = {{"one \" quote", "\"", "\"\"", "a,\"b\",c", ""}};
	ASSERT_TRUE(csv.SaveToPath(Vfs("round.csv")));

	CsvFile back;
	ASSERT_TRUE(back.LoadFromPath(Vfs("round.csv")));
	// The last empty value is written as "" and read back as a value.
	EXPECT_EQ(back.m_rows, csv.m_rows);
}

TEST_F(CsvFileTest, FailedCommitReturnsFalseAndKeepsOldFile)
{
	WriteOs("keep.csv", "\"old\"\r\n");
	CsvFile csv;
	// Small enough to stay in the write buffer, so the failure comes at the
	// close that commits the file.
	csv.m_rows = {{std::string(3000, 'x')}};
	{
		FileSizeLimit limit(512);
		EXPECT_FALSE(csv.SaveToPath(Vfs("keep.csv")));
	}
	EXPECT_FALSE(csv.GetError().empty());
	EXPECT_EQ(ReadOs("keep.csv"), "\"old\"\r\n");
}
