// The order in which a change of base screen loads, begins, ends and deletes
// screens: prepared screens outside the group with "DelayedScreenLoad" on and
// off, and an overlay transition that keeps the base screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PreferenceAccess.h"
#include "ScreenManager.h"
#include "ShippedThemeFixtures.h"

namespace
{
	std::vector<std::string> g_Order;

	class OrderScreen : public Screen
	{
	public:
		~OrderScreen() override { g_Order.push_back("delete " + GetName()); }
		void Init() override
		{
			g_Order.push_back("load " + GetName());
			Screen::Init();
		}
		void BeginScreen() override
		{
			g_Order.push_back("begin " + GetName());
			Screen::BeginScreen();
		}
		void EndScreen() override
		{
			g_Order.push_back("end " + GetName());
			Screen::EndScreen();
		}
		void HandleScreenMessage(const ScreenMessage &sm) override
		{
			if (sm == SM_LoseFocus || sm == SM_GainFocus)
				g_Order.push_back(GetName() + " " + sm);
			Screen::HandleScreenMessage(sm);
		}
	};
	REGISTER_SCREEN_CLASS(OrderScreen);

	const char *const METRICS = R"([Common]
InitialScreen="ScreenA"
OverlayScreens=""

[ScreenA]
Class="OrderScreen"
GroupedScreens="ScreenA,ScreenB"
PrepareScreens="ScreenB"

[ScreenB]
Class="OrderScreen"

[ScreenC]
Class="OrderScreen"

[ScreenOver]
Class="ScreenOverlayTransition"
)";

	class ScreenChangeOrder : public ScreenManagerFixture
	{
	protected:
		void SetUp() override
		{
			WriteMetrics("Order", METRICS);
			ScreenManagerFixture::SetUp();
			THEME->SwitchThemeAndLanguage("Order", "en", false);
			// Only the class name matters to the screen manager; any screen stands in.
			if (!ScreenManager::IsScreenClassRegistered("ScreenOverlayTransition"))
				ScreenManager::RegisterScreenClass("ScreenOverlayTransition", CreateScreen<OrderScreen>);
			MakeScreenManager();
			SCREENMAN->SetNewScreen("ScreenA");
			Update();
			g_Order.clear();
		}

		static size_t IndexOf(const std::string &event)
		{
			return std::find(g_Order.begin(), g_Order.end(), event) - g_Order.begin();
		}
	};
}

TEST_F(ScreenChangeOrder, LeavingTheGroupDeletesPreparedScreensBeforeOrAfterLoading)
{
	for (bool bDelayed : {false, true})
	{
		PreferenceAccess::Set("DelayedScreenLoad", bDelayed);
		SCREENMAN->SetNewScreen("ScreenA");
		SCREENMAN->Update(0.016f);
		ASSERT_TRUE(SCREENMAN->IsScreenPrepared("ScreenB"));
		g_Order.clear();

		SCREENMAN->SetNewScreen("ScreenC");
		SCREENMAN->Update(0.016f);
		const size_t iLoad = IndexOf("load ScreenC");
		const size_t iDelete = IndexOf("delete ScreenB");
		ASSERT_LT(iLoad, g_Order.size());
		ASSERT_LT(iDelete, g_Order.size());
		if (bDelayed)
			EXPECT_LT(iDelete, iLoad) << "nothing new is loaded while the prepared screens live";
		else
			EXPECT_GT(iDelete, IndexOf("begin ScreenC")) << "deleted once the new screen runs";
		EXPECT_FALSE(SCREENMAN->IsScreenPrepared("ScreenB"));
	}
	PreferenceAccess::Set("DelayedScreenLoad", false);
}

TEST_F(ScreenChangeOrder, OverlayTransitionGoesOverTheBaseWhichLosesFocus)
{
	SCREENMAN->SetNewScreen("ScreenOver");
	SCREENMAN->Update(0.016f);
	EXPECT_EQ(SCREENMAN->GetNumScreens(), 2);
	EXPECT_EQ(SCREENMAN->GetScreen(0)->GetName(), "ScreenA");
	EXPECT_EQ(SCREENMAN->GetTopScreen()->GetName(), "ScreenOver");
	EXPECT_LT(IndexOf("ScreenA SM_LoseFocus"), g_Order.size());
	EXPECT_EQ(IndexOf("end ScreenA"), g_Order.size()) << "the base stays";
	EXPECT_EQ(IndexOf("delete ScreenA"), g_Order.size());

	// An ordinary change replaces the top only.
	g_Order.clear();
	SCREENMAN->SetNewScreen("ScreenC");
	SCREENMAN->Update(0.016f);
	EXPECT_LT(IndexOf("end ScreenOver"), g_Order.size());
	EXPECT_EQ(SCREENMAN->GetTopScreen()->GetName(), "ScreenC");
	EXPECT_EQ(SCREENMAN->GetNumScreens(), 2);
}
