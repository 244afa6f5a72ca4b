#include "RenderTestSupport.h"

#include "Actor.h"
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
