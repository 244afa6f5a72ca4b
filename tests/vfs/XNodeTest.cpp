#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XNode.h"

namespace
{
	std::vector<std::string> ChildNames(const XNode &node)
	{
		std::vector<std::string> names;
		for (const XNode *child : node)
			names.push_back(child->GetName());
		return names;
	}

	std::vector<std::string> AttrNames(const XNode &node)
	{
		std::vector<std::string> names;
		for (const auto &entry : node.GetAttrs())
			names.push_back(entry.first);
		return names;
	}

	// A value object that counts its live instances, to see who deletes what.
	struct CountedValue : XNodeStringValue
	{
		explicit CountedValue(int &live) : m_live(live) { ++m_live; }
		~CountedValue() override { --m_live; }
		int &m_live;
	};
} // namespace

TEST(XNode, GetChildFindsFirstOfEqualNamesAndFollowsRemoval)
{
	XNode root("root");
	XNode *a = root.AppendChild("dup");
	XNode *b = root.AppendChild("dup");
	EXPECT_EQ(root.GetChild("dup"), a);
	EXPECT_TRUE(root.RemoveChild(a, true));
	EXPECT_EQ(root.GetChild("dup"), b);
	EXPECT_EQ(ChildNames(root), std::vector<std::string>{"dup"});
}

TEST(XNode, RemoveChildOfStrangerChangesNothing)
{
	XNode root("root");
	XNode *kept = root.AppendChild("kept");
	XNode stranger("kept");
	EXPECT_FALSE(root.RemoveChild(&stranger, false));
	EXPECT_EQ(root.GetChild("kept"), kept);
	EXPECT_EQ(root.GetChildren().size(), 1u);
}

TEST(XNode, RemoveWithoutDeleteHandsChildBackAndKeepsOrder)
{
	XNode root("root");
	root.AppendChild("a");
	XNode *b = root.AppendChild("b");
	root.AppendChild("c");
	ASSERT_TRUE(root.RemoveChild(b, false));
	EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c"}));
	EXPECT_EQ(root.GetChild("b"), nullptr);
	delete b;
}

TEST(XNode, RenameChildMovesIndexEntry)
{
	XNode root("root");
	XNode *c = root.AppendChild("Old");
	root.RenameChild(c, "New");
	EXPECT_EQ(root.GetChild("Old"), nullptr);
	EXPECT_EQ(root.GetChild("New"), c);
	EXPECT_EQ(c->GetName(), "New");

	ASSERT_TRUE(root.RemoveChild(c, true));
	EXPECT_EQ(root.GetChild("New"), nullptr);
	EXPECT_EQ(root.GetChild("Old"), nullptr);
	// A new child of the old name is found, not a stale entry.
	XNode *again = root.AppendChild("New");
	EXPECT_EQ(root.GetChild("New"), again);
}

TEST(XNode, AppendAttrKeepsExistingObjectAndText)
{
	XNode node;
	XNodeValue *first = node.AppendAttr("x");
	first->SetValue(std::string("kept"));
	XNodeValue *second = node.AppendAttr("x");
	EXPECT_EQ(first, second);
	EXPECT_EQ(second->GetValue<std::string>(), "kept");
}

TEST(XNode, AppendAttrValueOverwriteFlagDecidesWhichObjectDies)
{
	int live = 0;
	XNode node;
	XNodeValue *old = node.AppendAttrValue("x", new CountedValue(live));
	EXPECT_EQ(live, 1);

	XNodeValue *kept = node.AppendAttrValue("x", new CountedValue(live), false);
	EXPECT_EQ(kept, old);
	EXPECT_EQ(live, 1);

	XNodeValue *fresh = new CountedValue(live);
	EXPECT_EQ(node.AppendAttrValue("x", fresh, true), fresh);
	EXPECT_EQ(live, 1);
	EXPECT_EQ(node.GetAttr("x"), fresh);

	EXPECT_TRUE(node.RemoveAttr("x"));
	EXPECT_EQ(live, 0);
	EXPECT_FALSE(node.RemoveAttr("x"));
}

TEST(XNode, AttributesIterateInByteOrder)
{
	XNode node;
	node.AppendAttr("b", 1);
	node.AppendAttr("a", 1);
	node.AppendAttr("C", 1);
	EXPECT_EQ(AttrNames(node), (std::vector<std::string>{"C", "a", "b"}));
}

TEST(XNode, GetChildValueNeedsTextAttribute)
{
	XNode root;
	root.AppendChild("bare");
	root.AppendChild("num", 42);
	int out = -7;
	EXPECT_FALSE(root.GetChildValue("bare", out));
	EXPECT_FALSE(root.GetChildValue("missing", out));
	EXPECT_EQ(out, -7);
	EXPECT_TRUE(root.GetChildValue("num", out));
	EXPECT_EQ(out, 42);
}

TEST(XNode, DeepCopyIsIndependent)
{
	XNode root("root");
	root.AppendAttr("a", std::string("1"));
	XNode *child = root.AppendChild("child", std::string("text"));
	child->AppendChild("grand");

	XNode copy(root);
	root.GetAttr("a")->SetValue(std::string("changed"));
	root.RemoveChild(child, true);

	EXPECT_EQ(copy.GetName(), "root");
	EXPECT_EQ(copy.GetAttr("a")->GetValue<std::string>(), "1");
	const XNode *copiedChild = copy.GetChild("child");
	ASSERT_NE(copiedChild, nullptr);
	std::string text;
	EXPECT_TRUE(copy.GetChildValue("child", text));
	EXPECT_EQ(text, "text");
	EXPECT_NE(copiedChild->GetChild("grand"), nullptr);
}

TEST(XNode, ClearKeepsName)
{
	XNode node("keep");
	node.AppendChild("c");
	node.AppendAttr("a", 1);
	node.Clear();
	EXPECT_EQ(node.GetName(), "keep");
	EXPECT_TRUE(node.ChildrenEmpty());
	EXPECT_TRUE(node.GetAttrs().empty());
	EXPECT_EQ(node.GetChild("c"), nullptr);
}

TEST(XNodeStringValue, ReadsTextAsEachType)
{
	struct Case
	{
		const char *text;
		bool asBool;
		int asInt;
		unsigned asUnsigned;
		float asFloat;
	};
	const Case cases[] = {
	    {"TRUE", true, 0, 0u, 0.0f},
	    {"False", false, 0, 0u, 0.0f},
	    {"1", true, 1, 1u, 1.0f},
	    {"-3", true, -3, 4294967293u, -3.0f},
	    {"0", false, 0, 0u, 0.0f},
	    {"abc", false, 0, 0u, 0.0f},
	    {"010", true, 10, 8u, 10.0f},
	    {"0x10", false, 0, 16u, 16.0f},
	    {"1e3", true, 1, 1u, 1000.0f},
	    {"12abc", true, 12, 12u, 12.0f},
	    {"nan", false, 0, 0u, 0.0f},
	    {"1e50", true, 1, 1u, 0.0f},
	    {"-1", true, -1, 4294967295u, -1.0f},
	    {" true", false, 0, 0u, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.text);
		XNodeStringValue value(c.text);
		EXPECT_EQ(value.GetValue<bool>(), c.asBool);
		EXPECT_EQ(value.GetValue<int>(), c.asInt);
		EXPECT_EQ(value.GetValue<unsigned>(), c.asUnsigned);
		EXPECT_FLOAT_EQ(value.GetValue<float>(), c.asFloat);
	}
}

TEST(XNodeStringValue, SetsTextFromEachType)
{
	XNodeStringValue value;
	value.SetValue(0.1f);
	EXPECT_EQ(value.GetValue<std::string>(), "0.100000");
	value.SetValue(1.5f);
	EXPECT_EQ(value.GetValue<std::string>(), "1.500000");
	value.SetValue(-5);
	EXPECT_EQ(value.GetValue<std::string>(), "-5");
	value.SetValue(4294967295u);
	EXPECT_EQ(value.GetValue<std::string>(), "4294967295");
}

TEST(MergeNodeUnder, AddsMissingAttributesAndMovesNewChildrenReversed)
{
	XNode source("src");
	XNode *sx = source.AppendChild("X");
	sx->AppendAttr("shared", std::string("from source"));
	sx->AppendAttr("added", std::string("new"));
	source.AppendChild("Y");
	source.AppendChild("Z");

	XNode dest("dest");
	XNode *dx = dest.AppendChild("X");
	dx->AppendAttr("shared", std::string("kept"));
	dest.AppendChild("W");

	MergeNodeUnder(&source, &dest);

	EXPECT_EQ(ChildNames(dest), (std::vector<std::string>{"X", "W", "Z", "Y"}));
	EXPECT_EQ(dx->GetAttr("shared")->GetValue<std::string>(), "kept");
	ASSERT_NE(dx->GetAttr("added"), nullptr);
	EXPECT_EQ(dx->GetAttr("added")->GetValue<std::string>(), "new");
	EXPECT_EQ(ChildNames(source), std::vector<std::string>{"X"});
	EXPECT_EQ(source.GetChild("Y"), nullptr);
	EXPECT_NE(dest.GetChild("Y"), nullptr);
}

// Small nodes are searched in list order, large ones through an index built on
// the first look-up; both must give the same answers.
TEST(XNode, LookUpByNameAgreesForSmallAndLargeNodes)
{
	for (const int fillers : {0, 100})
	{
		SCOPED_TRACE(fillers);
		XNode root("root");
		for (int i = 0; i < fillers; ++i)
			root.AppendChild("f" + std::to_string(i));
		XNode *first = root.AppendChild("dup");
		XNode *second = root.AppendChild("dup");
		const XNode &constRoot = root;
		EXPECT_EQ(constRoot.GetChild("dup"), first);
		EXPECT_EQ(constRoot.GetChild("missing"), nullptr);

		// Appending and removing after the first look-up keep the index right.
		XNode *late = root.AppendChild("late");
		EXPECT_EQ(root.GetChild("late"), late);
		ASSERT_TRUE(root.RemoveChild(first, true));
		EXPECT_EQ(root.GetChild("dup"), second);
		ASSERT_TRUE(root.RemoveChild(second, true));
		EXPECT_EQ(root.GetChild("dup"), nullptr);
	}
}

// A renamed child is found after the children that already had its new name,
// even when it comes before them in the list.
TEST(XNode, RenamedChildComesAfterOthersOfItsNewName)
{
	for (const int fillers : {0, 100})
	{
		SCOPED_TRACE(fillers);
		XNode root("root");
		XNode *renamed = root.AppendChild("y");
		for (int i = 0; i < fillers; ++i)
			root.AppendChild("f" + std::to_string(i));
		XNode *owner = root.AppendChild("x");
		root.RenameChild(renamed, "x");
		EXPECT_EQ(root.GetChild("x"), owner);
		EXPECT_EQ(root.GetChild("y"), nullptr);
		ASSERT_TRUE(root.RemoveChild(owner, true));
		EXPECT_EQ(root.GetChild("x"), renamed);
	}
}
