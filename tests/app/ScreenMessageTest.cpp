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
