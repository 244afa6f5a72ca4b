#include <gtest/gtest.h>

#include "ComboMessages.h"
#include "ScreenMessage.h"

TEST(ScreenMessage, NamesRegisterOnceAndComboMessagesExistAtStartup)
{
	for (const char *name : {"SM_100Combo", "SM_1000Combo", "SM_ComboStopped", "SM_ComboContinuing"})
		EXPECT_TRUE(IsScreenMessageRegistered(name)) << name;
	EXPECT_EQ(SM_500Combo, "SM_500Combo");

	EXPECT_FALSE(IsScreenMessageRegistered("SM_TestOnly"));
	EXPECT_EQ(ScreenMessageFromName("SM_TestOnly"), ScreenMessageFromName("SM_TestOnly"));
	EXPECT_TRUE(IsScreenMessageRegistered("SM_TestOnly"));
}


TEST(ScreenMessage, RegisteringTwiceGivesEqualMessagesAndOneName)
{
	const ScreenMessage a = ScreenMessageFromName("SM_TestTwice");
	const ScreenMessage b = ScreenMessageFromName("SM_TestTwice");
	EXPECT_EQ(a, b);
	EXPECT_EQ(ScreenMessageToName(a), "SM_TestTwice");
}

TEST(ScreenMessage, NamesOfMessages)
{
	struct Case
	{
		ScreenMessage sm;
		std::string sName;
	} cases[] = {
		{SM_GoToNextScreen, "SM_GoToNextScreen"},
		{SM_Failure, "SM_Failure"},
		{"SM_NeverRegistered", ""},
		{EmptyScreenMessage, ""},
	};
	for (const Case &c : cases)
		EXPECT_EQ(ScreenMessageToName(c.sm), c.sName) << c.sm;
	EXPECT_FALSE(IsScreenMessageRegistered("SM_NeverRegistered"));

	// A script may register the empty name; the empty message still names "".
	ScreenMessageFromName("");
	EXPECT_EQ(ScreenMessageToName(EmptyScreenMessage), "");
}

TEST(ScreenMessage, RunTimeTextEqualsRegisteredMessage)
{
	const ScreenMessage registered = ScreenMessageFromName("SM_BattleDamageLevel2");
	EXPECT_EQ(registered, ScreenMessage("SM_BattleDamageLevel" + std::to_string(2)));
}
