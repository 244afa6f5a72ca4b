// The actor core: hidden actors, loading from a node, copies, the tree and
// its paths.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "lua.h"

#include "ActorFrame.h"
#include "ActorUtil.h"
#include "LuaManager.h"
#include "LuaScript.h"
#include "ManagerFixtures.h"
#include "XNode.h"
#include "XmlToLua.h"

namespace
{
	class ActorTest : public TestSupport::LuaManagersFixture
	{
	protected:
		void SetUp() override
		{
			LuaManagersFixture::SetUp();
			// Copies of actors deep-copy their tables through the scripts' DeepCopy.
			ASSERT_EQ(Run("function DeepCopy(src, dest)\n"
				      "  for k, v in pairs(src) do\n"
				      "    dest[k] = type(v) == 'table' and DeepCopy(v, {}) or v\n"
				      "  end\n"
				      "  return dest\n"
				      "end"),
				"");
		}
	};

	Actor *MakeNamed(const std::string &sName, bool bFrame)
	{
		Actor *p = bFrame ? static_cast<Actor *>(new ActorFrameAutoDeleteChildren) : new Actor;
		p->SetName(sName);
		return p;
	}
}

TEST_F(ActorTest, HiddenActorStartsInvisibleUntilItsStateIsReset)
{
	ASSERT_TRUE(ActorUtil::IsRegisteredClass("Actor"));
	XNode node("Actor");
	node.AppendAttr("Class", "Actor");
	std::unique_ptr<Actor> pActor(ActorUtil::LoadFromNode(&node, nullptr));
	ASSERT_NE(dynamic_cast<HiddenActor *>(pActor.get()), nullptr);
	EXPECT_FALSE(pActor->GetVisible());
	std::unique_ptr<Actor> pCopy(pActor->Copy());
	EXPECT_NE(dynamic_cast<HiddenActor *>(pCopy.get()), nullptr);
	pActor->InitState();
	EXPECT_TRUE(pActor->GetVisible());
}

TEST_F(ActorTest, UnknownClassIsReportedAndMakesNothing)
{
	XNode node("Actor");
	node.AppendAttr("Class", "NoSuchClass");
	ScriptErrorCatcher catcher;
	EXPECT_EQ(ActorUtil::LoadFromNode(&node, nullptr), nullptr);
	EXPECT_EQ(catcher.GetErrorCount(), 1);
	EXPECT_NE(catcher.GetFirstError().find("invalid Class \"NoSuchClass\""), std::string::npos);
}

TEST_F(ActorTest, NodeGivesNameBaseTransformAndCommandsAndRunsInit)
{
	XNode node("Actor");
	node.AppendAttr("Name", "Panel");
	node.AppendAttr("BaseZoomX", "2");
	node.AppendAttr("BaseRotationZ", "90");
	node.AppendAttr("OnCommand", "x,10");
	node.AppendAttr("Command", "y,3");
	node.AppendAttr("InitCommand", "zoom,4");
	ConvertXmlAttributesToLua(&node, "test");

	Actor actor;
	actor.LoadFromNode(&node);
	EXPECT_EQ(actor.GetName(), "Panel");
	EXPECT_FLOAT_EQ(actor.GetBaseZoom().x, 2);
	EXPECT_FLOAT_EQ(actor.GetBaseRotation().z, 90);
	EXPECT_TRUE(actor.HasCommand("On"));
	EXPECT_TRUE(actor.HasCommand("")) << "an attribute named exactly \"Command\"";
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fZoomX, 4) << "the Init command ran";
	actor.PlayCommand("On");
	EXPECT_FLOAT_EQ(actor.GetCurrentState().fX, 10);
}

TEST_F(ActorTest, CopySharesCommandsButNotTheContextOrTheParentsList)
{
	ActorFrame parent;
	Actor source;
	source.SetName("src");
	parent.AddChild(&source);
	lua_State *L = LUA->Get();
	source.PushContext(L);
	lua_pushinteger(L, 7);
	lua_setfield(L, -2, "value");
	lua_pop(L, 1);
	LUA->Release(L);
	AutoPtrCopyOnWrite<LuaReference> cmd(new LuaReference);
	cmd->EvaluateExpression("function(self) end");
	source.AddCommand("On", cmd);

	std::unique_ptr<Actor> pCopy(source.Copy());
	EXPECT_EQ(pCopy->GetParent(), &parent);
	EXPECT_EQ(parent.GetNumChildren(), 1);
	EXPECT_EQ(pCopy->GetCommand("On"), source.GetCommand("On"));

	L = LUA->Get();
	pCopy->PushContext(L);
	lua_getfield(L, -1, "value");
	EXPECT_EQ(lua_tointeger(L, -1), 7) << "a deep copy of the ctx table";
	lua_pop(L, 1);
	lua_pushinteger(L, 9);
	lua_setfield(L, -2, "value");
	lua_pop(L, 1);
	source.PushContext(L);
	lua_getfield(L, -1, "value");
	EXPECT_EQ(lua_tointeger(L, -1), 7) << "the copy's ctx is its own";
	lua_pop(L, 2);
	LUA->Release(L);
}

TEST_F(ActorTest, ContextInheritsFromTheParent)
{
	ActorFrame parent;
	Actor child;
	parent.AddChild(&child);
	lua_State *L = LUA->Get();
	parent.PushContext(L);
	lua_pushstring(L, "shared");
	lua_setfield(L, -2, "field");
	lua_pop(L, 1);
	child.PushContext(L);
	lua_getfield(L, -1, "field");
	EXPECT_STREQ(lua_tostring(L, -1), "shared");
	lua_pop(L, 2);
	LUA->Release(L);
}

TEST_F(ActorTest, FindWalksPaths)
{
	// root / a / mid / deep, root / b, and a second "deep" directly below b.
	ActorFrameAutoDeleteChildren root;
	root.SetName("root");
	auto *a = static_cast<ActorFrame *>(MakeNamed("a", true));
	auto *mid = static_cast<ActorFrame *>(MakeNamed("mid", true));
	Actor *deep = MakeNamed("deep", false);
	auto *b = static_cast<ActorFrame *>(MakeNamed("b", true));
	Actor *bDeep = MakeNamed("deep", false);
	Actor *alt = MakeNamed("plain", false);
	alt->SetAltName("other");
	root.AddChild(a);
	root.AddChild(b);
	a->AddChild(mid);
	a->AddChild(alt);
	mid->AddChild(deep);
	b->AddChild(bDeep);

	struct Case
	{
		Actor *pFrom;
		const char *szPath;
		Actor *pExpected;
	} cases[] = {
		{deep, "/", &root},
		{&root, "..", nullptr},
		{&root, "a//deep", deep},
		{&root, "b//deep", bDeep},
		{&root, "a/deep", nullptr},
		{&root, "a/./mid/deep", deep},
		{deep, "~a", a},
		{deep, "~deep", deep},
		{deep, "~nobody", nullptr},
		{deep, "../../../b", b},
		{deep, "../deep/x", nullptr},
		{&root, "a/other", alt},
		{&root, "//deep", bDeep}, // breadth first: the shallower one
	};
	for (const Case &c : cases)
		EXPECT_EQ(c.pFrom->Find(c.szPath), c.pExpected) << c.szPath;
	EXPECT_EQ(root.FindDescendantByName("root"), nullptr) << "never the actor itself";
}

TEST_F(ActorTest, LineageNamesTypesAndNames)
{
	ActorFrame root;
	Actor child;
	child.SetName("kid");
	root.AddChild(&child);
	EXPECT_EQ(child.GetLineage(), "<type ActorFrame> /<type Actor> kid");
}

TEST_F(ActorTest, StatesCompareExactlyAndBlendWithASlerpedQuaternion)
{
	ActorState a, b;
	EXPECT_EQ(a, b);
	b.fAux = std::nanf("");
	EXPECT_FALSE(b == b) << "NaN makes states unequal";

	ActorState from, to, out;
	to.fX = 10;
	to.diffuse[3] = {0, 0, 0, 0};
	to.quat = {0, 0, 1, 0}; // half a turn about Z
	ActorState::MakeWeightedAverage(out, from, to, 0.5f);
	EXPECT_FLOAT_EQ(out.fX, 5);
	EXPECT_FLOAT_EQ(out.diffuse[3].a, 0.5f);
	EXPECT_NEAR(out.quat.z, std::sqrt(0.5f), 1e-5f) << "slerped, not averaged";
	EXPECT_NEAR(out.quat.w, std::sqrt(0.5f), 1e-5f);
}
