// Actors made from actor files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ActorFrame.h"
#include "ActorUtil.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "PrefsManager.h"
#include "Quad.h"
#include "RageFileManager.h"

namespace
{
	class MakeActorTest : public TestSupport::PrefsManagerFixture
	{
	protected:
		void Write(const std::string &sName, const std::string &sContents)
		{
			TestSupport::WriteOsFile(m_Dir / sName, sContents);
			FILEMAN->FlushDirCache();
		}
	};
}

TEST_F(MakeActorTest, LuaFileReturningATableBecomesThatActorWithItsChildren)
{
	Write("panel.lua", "return { Class = 'ActorFrame', Name = 'Panel', { Class = 'Actor', Name = 'Inner' } }");
	ActorFrame parent;
	ScriptErrorCatcher catcher;
	std::unique_ptr<Actor> pActor(ActorUtil::MakeActor("/panel.lua", &parent));
	EXPECT_EQ(catcher.GetErrorCount(), 0) << catcher.GetFirstError();
	ASSERT_NE(pActor, nullptr);
	EXPECT_EQ(pActor->GetName(), "Panel");
	EXPECT_EQ(pActor->GetParent(), &parent);
	auto *pFrame = dynamic_cast<ActorFrame *>(pActor.get());
	ASSERT_NE(pFrame, nullptr);
	ASSERT_NE(pFrame->GetChild("Inner"), nullptr);
}

TEST_F(MakeActorTest, LuaFileNamingTheQuadClassMakesAQuad)
{
	Write("quad.lua", "return { Class = 'Quad' }");
	std::unique_ptr<Actor> pActor(ActorUtil::MakeActor("/quad.lua"));
	EXPECT_NE(dynamic_cast<Quad *>(pActor.get()), nullptr);
}

TEST_F(MakeActorTest, XmlFileInQuirksModeIsLoadedAsANodeTree)
{
	Write("legacy.xml", "<ActorFrame Class=\"ActorFrame\" Name=\"Legacy\"><children>"
		"<Layer Class=\"Actor\" Name=\"Inner\" /></children></ActorFrame>");
	PREFSMAN->m_bQuirksMode.Set(true);
	ScriptErrorCatcher catcher;
	std::unique_ptr<Actor> pActor(ActorUtil::MakeActor("/legacy.xml"));
	EXPECT_EQ(catcher.GetErrorCount(), 0) << catcher.GetFirstError();
	auto *pFrame = dynamic_cast<ActorFrame *>(pActor.get());
	ASSERT_NE(pFrame, nullptr);
	EXPECT_EQ(pFrame->GetName(), "Legacy");
	EXPECT_NE(pFrame->GetChild("Inner"), nullptr);
}

TEST_F(MakeActorTest, FilesThatGiveNoActorYieldAnEmptyActorAndOneReport)
{
	struct Case
	{
		const char *szPath;
		const char *szContents; // null: the file is not written
	};
	const Case cases[] = {
		{"/five.lua", "return 5"},
		{"/broken.lua", "return {"},
		{"/missing.lua", nullptr},
		{"/legacy.xml", "<Layer Name=\"NotInQuirksMode\" />"},
		{"/picture.png", "not read"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.szPath);
		if (c.szContents != nullptr)
			Write(std::string(c.szPath).substr(1), c.szContents);
		ActorFrame parent;
		ScriptErrorCatcher catcher;
		std::unique_ptr<Actor> pActor(ActorUtil::MakeActor(c.szPath, &parent));
		ASSERT_NE(pActor, nullptr);
		EXPECT_EQ(dynamic_cast<ActorFrame *>(pActor.get()), nullptr) << "an empty actor, not a frame";
		EXPECT_EQ(pActor->GetParent(), &parent);
		EXPECT_EQ(catcher.GetErrorCount(), 1);
	}
}

TEST_F(MakeActorTest, LuaFileReturningNilAsksForNothingWithoutAReport)
{
	Write("nothing.lua", "return nil");
	ScriptErrorCatcher catcher;
	std::unique_ptr<Actor> pActor(ActorUtil::MakeActor("/nothing.lua"));
	ASSERT_NE(pActor, nullptr);
	EXPECT_EQ(catcher.GetErrorCount(), 0);
}
