#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XNode.h"

namespace
{
	std::vector<std::string> Names(const XNodeAttrs &attrs)
	{
		std::vector<std::string> names;
		for (const auto &[name, value] : attrs)
			names.push_back(name);
		return names;
	}

	struct CountedValue : XNodeStringValue
	{
		explicit CountedValue(int &live) : m_live(live) { ++m_live; }
		~CountedValue() override { --m_live; }
		int &m_live;
	};
} // namespace

// The text is kept apart from the other attributes but must be seen at its
// byte-order place by iteration and by prefix walks.
TEST(XNodeAttrs, TextTakesItsSortedPlace)
{
	XNode node;
	node.AppendAttr("b", 1);
	node.AppendAttr(XNode::TextAttributeName, std::string("t"));
	node.AppendAttr("_x", 2);
	node.AppendAttr("Z", 3);
	node.AppendAttr("A", 4);
	const XNodeAttrs &attrs = node.GetAttrs();
	EXPECT_EQ(Names(attrs), (std::vector<std::string>{"A", "Z", "__TEXT__", "_x", "b"}));
	EXPECT_EQ(attrs.size(), 5u);

	struct Case
	{
		const char *from;
		const char *expected; // empty: end
	};
	const Case cases[] = {
	    {"", "A"}, {"B", "Z"}, {"_", "__TEXT__"}, {"__TEXT__", "__TEXT__"}, {"__TEXT__0", "_x"}, {"a", "b"}, {"c", ""},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.from);
		const auto it = attrs.lower_bound(c.from);
		if (*c.expected == '\0')
		{
			EXPECT_TRUE(it == attrs.end());
			continue;
		}
		ASSERT_TRUE(it != attrs.end());
		EXPECT_EQ(it->first, c.expected);
	}
	EXPECT_EQ(attrs.find("__TEXT__")->second, node.GetAttr(XNode::TextAttributeName));
	EXPECT_EQ(attrs.find("_x")->second->GetValue<int>(), 2);
	EXPECT_TRUE(attrs.find("_y") == attrs.end());
}

TEST(XNodeAttrs, TextCanBeReplacedByAnotherValueObject)
{
	int live = 0;
	XNode node;
	XNodeValue *text = node.AppendAttr(XNode::TextAttributeName, std::string("t"));

	EXPECT_EQ(node.AppendAttrValue(XNode::TextAttributeName, new CountedValue(live), false), text);
	EXPECT_EQ(live, 0);
	EXPECT_EQ(text->GetValue<std::string>(), "t");

	auto *fresh = new CountedValue(live);
	EXPECT_EQ(node.AppendAttrValue(XNode::TextAttributeName, fresh, true), fresh);
	EXPECT_EQ(node.GetAttr(XNode::TextAttributeName), fresh);
	EXPECT_EQ(node.AppendAttr(XNode::TextAttributeName), fresh);
	EXPECT_EQ(Names(node.GetAttrs()), std::vector<std::string>{"__TEXT__"});

	EXPECT_TRUE(node.RemoveAttr(XNode::TextAttributeName));
	EXPECT_EQ(live, 0);
	EXPECT_EQ(node.GetAttr(XNode::TextAttributeName), nullptr);
	EXPECT_TRUE(node.GetAttrs().empty());
	// Added again, it starts empty.
	EXPECT_EQ(node.AppendAttr(XNode::TextAttributeName)->GetValue<std::string>(), "");
}

TEST(XNodeAttrs, ValuePointersSurviveLaterInsertions)
{
	XNode node;
	XNodeValue *text = node.AppendAttr(XNode::TextAttributeName, std::string("text"));
	XNodeValue *middle = node.AppendAttr("m", std::string("middle"));
	// Inserted before and after, enough to grow the storage several times.
	for (int i = 0; i < 40; ++i)
	{
		node.AppendAttr("a" + std::to_string(i), i);
		node.AppendAttr("z" + std::to_string(i), i);
	}
	EXPECT_EQ(node.GetAttr("m"), middle);
	EXPECT_EQ(middle->GetValue<std::string>(), "middle");
	EXPECT_EQ(node.GetAttr(XNode::TextAttributeName), text);
	EXPECT_EQ(text->GetValue<std::string>(), "text");
	EXPECT_TRUE(node.RemoveAttr("a7"));
	EXPECT_EQ(node.GetAttr("m"), middle);
	EXPECT_EQ(node.GetAttrs().size(), 81u);
}
