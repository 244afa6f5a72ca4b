#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaManager.h"
#include "LuaScript.h"
#include "RageLog.h"
#include "XNode.h"
#include "XmlFile.h"
#include "XmlToLua.h"
#include "lauxlib.h"
#include "lua.h"

namespace
{
	class XmlToLuaTest : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			if (LOG == nullptr)
				LOG = new RageLog;
			new LuaManager; // sets LUA
			L = LUA->Get();
		}
		void TearDown() override
		{
			lua_settop(L, 0);
			LUA->Release(L);
			// Values holding Lua references go before the Lua manager.
			m_tree.reset();
			delete LUA;
			LUA = nullptr;
		}

		// Runs a chunk that leaves one value on the stack.
		void Push(const std::string &chunk)
		{
			ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << chunk;
			ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
		}

		XNode *Convert(const std::string &chunk)
		{
			Push(chunk);
			m_tree.reset(XNodeFromLuaTable(L));
			return m_tree.get();
		}

		static std::vector<std::string> ChildNames(const XNode &node)
		{
			std::vector<std::string> names;
			for (const XNode *child : node)
				names.push_back(child->GetName());
			return names;
		}

		lua_State *L = nullptr;
		std::unique_ptr<XNode> m_tree;
	};
} // namespace

TEST_F(XmlToLuaTest, FieldsBecomeAttributesAndTablesChildren)
{
	const XNode *root = Convert("return { Type = 'Sprite', Texture = 'a.png', { Type = 'Quad' } }");
	EXPECT_EQ(lua_gettop(L), 0);
	EXPECT_EQ(root->GetName(), "Layer");
	EXPECT_EQ(root->GetAttr("Type")->GetValue<std::string>(), "Sprite");
	EXPECT_EQ(root->GetAttr("Texture")->GetValue<std::string>(), "a.png");
	EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"1"});
	EXPECT_EQ(root->GetChild("1")->GetAttr("Type")->GetValue<std::string>(), "Quad");

	// The text attribute holds the table itself.
	ASSERT_TRUE(root->PushAttrValue(L, XNode::TextAttributeName));
	EXPECT_TRUE(lua_istable(L, -1));
	lua_getfield(L, -1, "Texture");
	EXPECT_STREQ(lua_tostring(L, -1), "a.png");
	lua_pop(L, 2);
}

TEST_F(XmlToLuaTest, ArrayEntriesKeepTheirIndexNames)
{
	const XNode *root = Convert("return { 'text', { x = 1 } }");
	EXPECT_EQ(root->GetAttr("1")->GetValue<std::string>(), "text");
	EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"2"});
}

TEST_F(XmlToLuaTest, ArrayChildrenComeFirstThenNamedOnes)
{
	const XNode *root = Convert("return { { }, { }, Named = { } }");
	EXPECT_EQ(ChildNames(*root), (std::vector<std::string>{"1", "2", "Named"}));
}

TEST_F(XmlToLuaTest, OddKeysGiveTheirLuaNames)
{
	const XNode *root = Convert("return { [1.5] = 'half', [true] = 'yes', [10] = { } }");
	EXPECT_EQ(root->GetAttr("1.5")->GetValue<std::string>(), "half");
	EXPECT_EQ(root->GetAttr("")->GetValue<std::string>(), "yes");
	EXPECT_EQ(ChildNames(*root), std::vector<std::string>{"10"});
}

TEST_F(XmlToLuaTest, SelfContainingTableTerminates)
{
	const XNode *root = Convert("local t = { name = 'loop' } t.self = t t.inner = { back = t } return t");
	ASSERT_NE(root, nullptr);
	// The root is not on the path set, so it appears once more below itself;
	// its own repetition there stops the walk.
	const XNode *self = root->GetChild("self");
	ASSERT_NE(self, nullptr);
	EXPECT_EQ(self->GetChild("self"), nullptr);
	const XNode *inner = root->GetChild("inner");
	ASSERT_NE(inner, nullptr);
	ASSERT_NE(inner->GetChild("back"), nullptr);
}

TEST_F(XmlToLuaTest, LuaValuesReadAsEachType)
{
	XNodeLuaValue value;
	lua_newtable(L);
	value.SetValueFromStack(L);
	EXPECT_EQ(value.GetValue<std::string>(), "");
	EXPECT_TRUE(value.GetValue<bool>());
	EXPECT_EQ(value.GetValue<int>(), 0);

	value.SetValue(std::string("12.75"));
	EXPECT_EQ(value.GetValue<int>(), 12);
	EXPECT_FLOAT_EQ(value.GetValue<float>(), 12.75f);

	value.SetValue(0);
	EXPECT_TRUE(value.GetValue<bool>()); // Lua truth: 0 is true.

	value.SetValue(16777217u);
	EXPECT_EQ(value.GetValue<unsigned>(), 16777216u);

	value.SetValue(-1.5f);
	EXPECT_EQ(value.GetValue<unsigned>(), 4294967295u);

	// Setting an existing Lua attribute keeps it a Lua value.
	XNode node;
	node.AppendAttrValue("n", new XNodeLuaValue);
	node.AppendAttr("n", 5);
	EXPECT_NE(dynamic_cast<XNodeLuaValue *>(node.GetAttr("n")), nullptr);
	EXPECT_EQ(node.GetAttr("n")->GetValue<int>(), 5);
	EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(XmlToLuaTest, CopyHoldsTheSameLuaValue)
{
	Push("return {}");
	XNode node;
	node.AppendAttrValue("t", new XNodeLuaValue)->SetValueFromStack(L);
	XNode copy(node);
	node.AppendAttr("t", 1); // Changes the original's reference only.

	ASSERT_TRUE(copy.PushAttrValue(L, "t"));
	EXPECT_TRUE(lua_istable(L, -1));
	lua_pop(L, 1);
}

TEST_F(XmlToLuaTest, XmlAttributesBecomeCommandsExpressionsAndStrings)
{
	m_tree = std::make_unique<XNode>("Layer");
	m_tree->AppendAttr("OnCommand", std::string("x,10;y,20"));
	m_tree->AppendAttr("Value", std::string("@1+1"));
	m_tree->AppendAttr("Text", std::string("plain"));
	m_tree->AppendAttr("Empty", std::string(""));
	m_tree->AppendChild("Child")->AppendAttr("Nested", std::string("@'n'..'ested'"));

	lua_State *held = L;
	LUA->Release(held);
	ConvertXmlAttributesToLua(m_tree.get(), "/Themes/t/a.xml");
	L = LUA->Get();

	ASSERT_TRUE(m_tree->PushAttrValue(L, "OnCommand"));
	EXPECT_TRUE(lua_isfunction(L, -1));
	lua_pop(L, 1);
	ASSERT_TRUE(m_tree->PushAttrValue(L, "Value"));
	EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER);
	EXPECT_EQ(lua_tonumber(L, -1), 2);
	lua_pop(L, 1);
	EXPECT_EQ(m_tree->GetAttr("Text")->GetValue<std::string>(), "plain");
	EXPECT_EQ(m_tree->GetAttr("Empty")->GetValue<std::string>(), "");
	EXPECT_EQ(m_tree->GetChild("Child")->GetAttr("Nested")->GetValue<std::string>(), "nested");
}

TEST_F(XmlToLuaTest, BrokenExpressionBecomesNilAndIsReported)
{
	m_tree = std::make_unique<XNode>("Layer");
	m_tree->AppendAttr("Bad", std::string("@1 +"));
	lua_State *held = L;
	LUA->Release(held);
	{
		ScriptErrorCatcher catcher;
		ConvertXmlAttributesToLua(m_tree.get(), "/bad.xml");
		EXPECT_EQ(catcher.GetErrorCount(), 1);
		EXPECT_NE(catcher.GetFirstError().find("/bad.xml"), std::string::npos);
	}
	L = LUA->Get();
	ASSERT_TRUE(m_tree->PushAttrValue(L, "Bad"));
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_pop(L, 1);
}

TEST_F(XmlToLuaTest, PushXNodeBuildsNestedTable)
{
	m_tree = std::make_unique<XNode>("root");
	m_tree->AppendAttr("x", std::string("1"));
	m_tree->AppendChild("c")->AppendAttr("n", std::string("first"));
	m_tree->AppendChild("c")->AppendAttr("n", std::string("second"));
	m_tree->AppendChild("x")->AppendAttr("n", std::string("child wins"));

	LuaPushXNode(L, *m_tree);
	lua_getfield(L, -1, "c");
	lua_getfield(L, -1, "n");
	EXPECT_STREQ(lua_tostring(L, -1), "second");
	lua_pop(L, 2);
	lua_getfield(L, -1, "x");
	EXPECT_TRUE(lua_istable(L, -1));
	lua_pop(L, 2);
}

TEST_F(XmlToLuaTest, DeepTreesFitTheLuaStack)
{
	m_tree = std::make_unique<XNode>("root");
	XNode *node = m_tree.get();
	for (int i = 0; i < 300; ++i)
		node = node->AppendChild("c");
	node->AppendAttr("leaf", std::string("bottom"));

	LuaPushXNode(L, *m_tree);
	EXPECT_EQ(lua_gettop(L), 1);
	lua_pop(L, 1);

	Push("local t = { leaf = 'bottom' } for i = 1, 300 do t = { c = t } end return t");
	std::unique_ptr<XNode> fromLua(XNodeFromLuaTable(L));
	EXPECT_EQ(lua_gettop(L), 0);
	const XNode *walk = fromLua.get();
	int depth = 0;
	while (walk->GetChild("c") != nullptr)
	{
		walk = walk->GetChild("c");
		++depth;
	}
	EXPECT_EQ(depth, 300);
	EXPECT_EQ(walk->GetAttr("leaf")->GetValue<std::string>(), "bottom");
}
