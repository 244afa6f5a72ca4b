#include "RenderTestSupport.h"

#include "Actor.h"
#include "ActorFrame.h"
#include "RageFileManager.h"
#include "RageShader.h"

namespace
{
	// A null renderer that accepts shaders and logs each change.
	class ShaderDisplay : public RageDisplay_Null
	{
	public:
		std::vector<RageShader *> changes;
		bool SupportsShaders() const override { return true; }

	protected:
		void ShaderChanged(RageShader *p) override { changes.push_back(p); }
	};

	// Notes the display's shader while it draws.
	class ProbeActor : public Actor
	{
	public:
		RageShader *seen = nullptr;

	protected:
		void DrawPrimitives() override { seen = DISPLAY->GetShader(); }
	};

	class ActorShader : public RenderTest
	{
	protected:
		RageShader *Load(const std::string &sName)
		{
			TestSupport::WriteOsFile(m_Dir / sName, "vec4 Shade() { return vec4(1.0); } // " + sName);
			// The file is newer than the file manager's listing of the folder.
			FILEMAN->FlushDirCache();
			std::string err;
			RageShader *p = RageShader::Load("/" + sName, err);
			EXPECT_NE(p, nullptr) << err;
			return p;
		}

		// Makes the actor the Lua global "a".
		static void Publish(Actor &actor)
		{
			lua_State *L = LUA->Get();
			actor.PushSelf(L);
			lua_setglobal(L, "a");
			LUA->Release(L);
		}
		static void Unpublish() { Run("a = nil"); }

		ScopedDisplay<ShaderDisplay> d;
	};
}

TEST_F(ActorShader, LuaSetsAndClearsTheShaderAndChains)
{
	TestSupport::WriteOsFile(m_Dir / "lua.frag", "vec4 Shade() { return vec4(0.5); }");
	ProbeActor actor;
	Publish(actor);
	EXPECT_EQ(Run("return a:SetShader(DISPLAY:LoadShader('/lua.frag')) == a"), "true");
	ASSERT_NE(actor.GetShader(), nullptr);
	EXPECT_EQ(actor.GetShader()->GetPath(), "/lua.frag");

	EXPECT_EQ(Run("return a:SetShader(nil) == a"), "true");
	EXPECT_EQ(actor.GetShader(), nullptr);
	Run("a:SetShader(DISPLAY:LoadShader('/lua.frag'))");
	EXPECT_EQ(Run("return a:SetShader() == a"), "true");
	EXPECT_EQ(actor.GetShader(), nullptr);

	EXPECT_NE(Run("a:SetShader('/lua.frag')").find("RageShader"), std::string::npos);
	EXPECT_EQ(actor.GetShader(), nullptr);
	Unpublish();
}

TEST_F(ActorShader, DrawingPutsTheShaderOnAndTheDisplaysOneBack)
{
	RageShader *outer = Load("draw-outer.frag");
	RageShader *own = Load("draw-own.frag");
	ProbeActor plain;
	ProbeActor shaded;
	shaded.SetShader(own);

	// What was current before the draw comes back after it.
	for (RageShader *before : {static_cast<RageShader *>(nullptr), outer})
	{
		DISPLAY->SetShader(before);
		d->changes.clear();
		shaded.Draw();
		EXPECT_EQ(shaded.seen, own);
		EXPECT_EQ(DISPLAY->GetShader(), before);
		EXPECT_EQ(d->changes, (std::vector<RageShader *>{own, before}));

		// An actor without a shader draws with whatever is current.
		d->changes.clear();
		plain.Draw();
		EXPECT_EQ(plain.seen, before);
		EXPECT_TRUE(d->changes.empty());
	}
	DISPLAY->SetShader(nullptr);
}

TEST_F(ActorShader, ChildrenDrawWithTheNearestShaderAbove)
{
	RageShader *parentShader = Load("tree-parent.frag");
	RageShader *childShader = Load("tree-child.frag");
	ActorFrame frame;
	frame.SetShader(parentShader);
	ProbeActor inherits, ownShader, after;
	ownShader.SetShader(childShader);
	frame.AddChild(&inherits);
	frame.AddChild(&ownShader);
	frame.AddChild(&after);

	frame.Draw();
	EXPECT_EQ(inherits.seen, parentShader);
	EXPECT_EQ(ownShader.seen, childShader);
	EXPECT_EQ(after.seen, parentShader) << "the child's end-draw puts the parent's back";
	EXPECT_EQ(DISPLAY->GetShader(), nullptr);
	EXPECT_EQ(d->changes, (std::vector<RageShader *>{parentShader, childShader, parentShader, nullptr}));
	for (Actor *a : std::vector<Actor *>{&inherits, &ownShader, &after})
		frame.RemoveChild(a);
}

TEST_F(ActorShader, RendererWithoutShadersNeverHasOneCurrent)
{
	ScopedDisplay<RageDisplay_Null> plainDisplay;
	ProbeActor actor;
	actor.SetShader(Load("unsupported.frag"));
	actor.seen = actor.GetShader();
	actor.Draw();
	EXPECT_EQ(actor.seen, nullptr);
	EXPECT_EQ(DISPLAY->GetShader(), nullptr);
}
