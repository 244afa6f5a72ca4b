#include "CoreLuaFixture.h"

#include <gtest/gtest.h>

using LuaUtilityFunctions = CoreLua;

namespace
{
	struct LuaCase
	{
		std::string code;
		std::string result;
	};

	void ExpectResults(const std::vector<LuaCase> &cases, std::string (*run)(const std::string &))
	{
		for (const auto &c : cases)
			EXPECT_EQ(run(c.code), c.result) << c.code;
	}

	void ExpectErrors(const std::vector<LuaCase> &cases, std::string (*run)(const std::string &))
	{
		for (const auto &c : cases)
		{
			const std::string result = run(c.code);
			EXPECT_TRUE(result.rfind("error: ", 0) == 0 && EndsWith(result, c.result)) << c.code << " gave " << result;
		}
	}
}

TEST_F(LuaUtilityFunctions, TextAndNumbers)
{
	ExpectResults(
		{
			{"return mbstrlen('a\\195\\169')", "2"},
			{"return mbstrlen('\\195')", "1"},
			{"return Uppercase('a\\195\\169z')", "A\xC3\xA9Z"},
			{"return Lowercase('ABC\\195\\137')", "abc\xC3\x89"},
			{"return commify(1234567)", "1,234,567"},
			{"return commify('1234,5', '.', ',')", "1.234,5"},
			{"return commify('1234.5', '.', ',')", "123.4.5"},
			{"return commify('1234.5', nil, nil)", "1,234.5"},
			{"return lerp(0.25, 0, 8)", "2"},
			{"return BinaryToHex('a\\0b')", "610062"},
			{"return Basename('/Songs/Pack/song.ogg')", "song.ogg"},
			{"return GetServerName()", ""},
			{"return IsNetConnected()", "false"},
			{"return ConnectToServer('x', 1)", "false"},
		},
		Run);
	ExpectErrors({{"return commify('1', {})", "string expected, got table)"},
	              {"return lerp(1, 2)", "bad argument #3 to 'lerp' (number expected, got no value)"},
	              {"return PrettyPercent('x')", "bad argument #2 to 'PrettyPercent' (number expected, got no value)"}},
	             Run);
}

TEST_F(LuaUtilityFunctions, Approach)
{
	ExpectResults(
		{
			{"return approach(0, 10, 3)", "3"},
			{"return approach(9, 10, 3)", "10"},
			{"return approach(10, 0, 3)", "7"},
			{"return approach(5, 5, 1)", "5"},
			{"return approach('1', 10, 3)", "4"},
			{"local t = {0, 0} local r = multiapproach(t, {10, -10}, {1, 2}, 2)"
			 " return tostring(r == t) .. ' ' .. t[1] .. ' ' .. t[2]",
			 "true 2 -4"},
			{"local t = {0, 0} pcall(multiapproach, t, {10, 10}, {1, 'x'}) return t[1] .. ' ' .. t[2]", "1 0"},
		},
		Run);
	ExpectErrors(
		{
			{"return approach(0, 1, -1)", "approach: speed 1 is negative."},
			{"return approach('a', 1, 1)", "approach: current for approach 1 is not a number."},
			{"return approach(0, nil, 1)", "approach: goal for approach 1 is not a number."},
			{"return approach(0, 1, 0/0)", "approach: speed for approach 1 is not a number."},
			{"return multiapproach({0}, {1, 2}, {1})",
			 "multiapproach:  There must be the same number of current values, goal values, and speeds."},
			{"return multiapproach({0}, {1})",
			 "multiapproach:  A table of current values, a table of goal values, and a table of speeds must be passed."},
			{"return multiapproach('a', {1}, {1})", "multiapproach:  current, goal, and speed must all be tables."},
			{"return multiapproach({0}, {1}, {1}, -1)", "approach: speed 1 is negative."},
			{"return multiapproach({0, 0}, {1, 1}, {1, 0/0})", "approach: speed for approach 2 is not a number."},
		},
		Run);
}

TEST_F(LuaUtilityFunctions, JsonEncode)
{
	ExpectResults(
		{
			{"return JsonEncode({1, 2, 3}, true)", "[1,2,3]\n"},
			{"return JsonEncode({}, true)", "[]\n"},
			{"return JsonEncode({a = 1}, true)", "{\"a\":1}\n"},
			{"return JsonEncode({1, 2, x = 5}, true)", "[1,2]\n"},
			{"return JsonEncode({1, nil, 3}, true)", "[1,null,3]\n"},
			{"return JsonEncode(3, true)", "3\n"},
			{"return JsonEncode(-3, true)", "-3\n"},
			{"return JsonEncode(4294967296, true)", "4294967296.0\n"},
			{"return JsonEncode(0.5, true)", "0.5\n"},
			{"return JsonEncode('a\\0b', true)", "\"a\\u0000b\"\n"},
			{"return JsonEncode({a = {true, false}})", "{\n   \"a\" : [ true, false ]\n}\n"},
		},
		Run);
	ExpectErrors(
		{
			{"return JsonEncode({[true] = 1})", "object keys must be strings"},
			{"return JsonEncode({[5.5] = 1})", "object keys must be strings"},
			{"return JsonEncode(print)", "function is not JSON serializable"},
			{"return JsonEncode()", "JsonEncode must be called with one or two arguments"},
			{"return JsonEncode(1, 2, 3)", "JsonEncode must be called with one or two arguments"},
			{"local t = {} t[1] = t return JsonEncode(t)", "a table that contains itself is not JSON serializable"},
			{"local t = {} local c = t for i = 1, 100000 do c[1] = {} c = c[1] end return JsonEncode(t)",
			 "JSON nesting is deeper than 1000 levels"},
		},
		Run);
	// The same table twice side by side is not a cycle.
	EXPECT_EQ(Run("local s = {1} return JsonEncode({s, s}, true)"), "[[1],[1]]\n");
}

TEST_F(LuaUtilityFunctions, JsonDecode)
{
	ExpectResults(
		{
			{"local t = JsonDecode('[1, null, 3]') return t[1] .. ' ' .. tostring(t[2]) .. ' ' .. t[3]", "1 nil 3"},
			{"return JsonDecode('{\"a\": {\"b\": true}}').a.b", "true"},
			{"local t = JsonDecode('{\"a\": null, \"b\": 2}') return tostring(t.a) .. t.b", "nil2"},
			{"return JsonDecode('\"x\\\\u0000y\"') == 'x\\0y'", "true"},
			{"return JsonDecode('// note\\n[7]')[1]", "7"},
			{"return JsonDecode(12)", "12"},
		},
		Run);
	ExpectErrors(
		{
			{"return JsonDecode()", "JsonDecode requires an argument"},
			{"return JsonDecode('')", ""},
			{"return JsonDecode('{')", ""},
			{"return JsonDecode(string.rep('[', 100000) .. string.rep(']', 100000))", ""},
		},
		Run);
	for (const char *code : {"return JsonDecode('')", "return JsonDecode('{')", "return JsonDecode({})"})
		EXPECT_NE(Run(code).find("failed to parse JSON: "), std::string::npos) << code;
	EXPECT_NE(Run("return JsonDecode(string.rep('[', 100000) .. string.rep(']', 100000))").find("failed to parse JSON: "),
	          std::string::npos);
}

TEST_F(LuaUtilityFunctions, MusicLengthWithoutSoundReaders)
{
	ExpectErrors({{"return get_music_file_length('/Songs/missing.ogg')",
	               "The music file '/Songs/missing.ogg' does not exist."}},
	             Run);
}
