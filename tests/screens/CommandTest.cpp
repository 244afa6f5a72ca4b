#include <gtest/gtest.h>

#include "Command.h"

namespace
{
std::vector<std::vector<std::string>> Parse(const std::string &s, bool bLegacy)
{
	Commands cmds;
	ParseCommands(s, cmds, bLegacy);
	std::vector<std::vector<std::string>> v;
	for (const Command &c : cmds.v)
		v.push_back(c.m_vsArgs);
	return v;
}
using Args = std::vector<std::vector<std::string>>;
} // namespace

TEST(ParseCommands, SplitsCommandsAndArguments)
{
	struct Case
	{
		const char *szText;
		bool bLegacy;
		Args expected;
	};
	const Case aCases[] = {
		{"", false, {}},
		{";;", false, {}},
		{"a;", false, {{"a"}}},
		{";a", false, {{"a"}}},
		{"style,versus;difficulty,easy", false, {{"style", "versus"}, {"difficulty", "easy"}}},
		{"a; ;b", false, {{"a"}, {" "}, {"b"}}},
		{"text,'a;b';next", false, {{"text", "'a;b'"}, {"next"}}},
		{"text,'a;b';next", true, {{"text", "'a"}, {"b'"}, {"next"}}},
		{"text,'a,b'", false, {{"text", "'a", "b'"}}},
		{"say,\"it's;here\";x", false, {{"say", "\"it's;here\""}, {"x"}}},
		{"a,'b;c", false, {{"a", "'b;c"}}},
		{"a,,b", false, {{"a", "", "b"}}},
	};
	for (const Case &c : aCases)
		EXPECT_EQ(Parse(c.szText, c.bLegacy), c.expected) << c.szText;
}

TEST(ParseCommands, NamesAreTrimmedArgumentsKept)
{
	Commands cmds;
	ParseCommands("one;two;three;four;five", cmds, false);
	ParseCommands(" name ,x;y", cmds, false);
	ASSERT_EQ(cmds.v.size(), 2u);
	EXPECT_EQ(cmds.v[0].GetName(), "name");
	EXPECT_EQ(cmds.v[0].GetArg(0), " name ");
	EXPECT_EQ(cmds.v[0].GetArg(5), "");
	EXPECT_EQ(cmds.v[1].m_vsArgs, std::vector<std::string>{"y"});
	EXPECT_EQ(Command().GetName(), "");
}
