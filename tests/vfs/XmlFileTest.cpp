#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DataFileTestEnv.h"
#include "LuaScript.h"
#include "RageFile.h"
#include "XNode.h"
#include "XmlFile.h"

namespace
{
	std::string Text(const XNode &node)
	{
		std::string text;
		node.GetAttrValue(XNode::TextAttributeName, text);
		return text;
	}

	std::string Attr(const XNode &node, const std::string &name)
	{
		std::string value;
		node.GetAttrValue(name, value);
		return value;
	}

	// Parses and expects no error.
	void ParseOk(XNode &node, const std::string &xml)
	{
		std::string error;
		LoadXmlFromString(&node, xml, error);
		EXPECT_EQ(error, "") << xml;
	}

	const char *const DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
} // namespace

TEST(XmlParse, QuotesEntitiesAndTrimming)
{
	XNode a;
	ParseOk(a, "<a x='1' y=\"2\">hi</a>");
	EXPECT_EQ(a.GetName(), "a");
	EXPECT_EQ(Attr(a, "x"), "1");
	EXPECT_EQ(Attr(a, "y"), "2");
	EXPECT_EQ(Text(a), "hi");

	XNode quotes;
	ParseOk(quotes, "<q s='say \"hi\" > now' d=\"it's\" b = ' v ' />");
	EXPECT_EQ(Attr(quotes, "s"), "say \"hi\" > now");
	EXPECT_EQ(Attr(quotes, "d"), "it's");
	EXPECT_EQ(Attr(quotes, "b"), "v");

	XNode entities;
	ParseOk(entities, "<e>x &amp; y &lt;z&gt; &nbsp; &AMP;</e>");
	EXPECT_EQ(Text(entities), "x & y <z> &nbsp; &");

	XNode spaced;
	ParseOk(spaced, "<s\tk='v'\r\n>\n  inner text \t</s>");
	EXPECT_EQ(Attr(spaced, "k"), "v");
	EXPECT_EQ(Text(spaced), "inner text");
}

TEST(XmlParse, SelfClosedAndEmptyElementsDiffer)
{
	XNode selfClosed;
	ParseOk(selfClosed, "<a/>");
	EXPECT_EQ(selfClosed.GetAttr(XNode::TextAttributeName), nullptr);
	EXPECT_EQ(XmlToString(&selfClosed), "\r\n<a/>");

	XNode empty;
	ParseOk(empty, "<a></a>");
	ASSERT_NE(empty.GetAttr(XNode::TextAttributeName), nullptr);
	EXPECT_EQ(Text(empty), "");
	EXPECT_EQ(XmlToString(&empty), "\r\n<a></a>");
}

TEST(XmlParse, UnquotedValueRunsToBlankOrGreaterThan)
{
	XNode node;
	ParseOk(node, "<a b=c/></a>");
	EXPECT_EQ(Attr(node, "b"), "c/");

	std::string error;
	XNode open;
	LoadXmlFromString(&open, "<a b=c/>", error);
	EXPECT_EQ(error, "a must be closed with </a>");
}

TEST(XmlParse, RepeatedAttributeKeepsLastValueWrittenForIt)
{
	XNode node;
	ParseOk(node, "<a z='1' b='2' z c='3' b = '4' __TEXT__='own'>ignored</a>");
	EXPECT_EQ(Attr(node, "z"), "1");
	EXPECT_EQ(Attr(node, "b"), "4");
	EXPECT_EQ(Attr(node, "c"), "3");
	EXPECT_EQ(Text(node), "own");
	std::vector<std::string> names;
	for (const auto &[name, value] : node.GetAttrs())
		names.push_back(name);
	EXPECT_EQ(names, (std::vector<std::string>{"__TEXT__", "b", "c", "z"}));

	// Many attributes in reverse order: sorted once, not one insertion at a time.
	std::string xml = "<many";
	for (int i = 20000; i > 0; --i)
		xml += " k" + std::to_string(i) + "='" + std::to_string(i) + "'";
	XNode many;
	ParseOk(many, xml + "/>");
	EXPECT_EQ(many.GetAttrs().size(), 20000u);
	EXPECT_EQ(many.GetAttrs().begin()->first, "k1");
	EXPECT_EQ(Attr(many, "k777"), "777");
}

TEST(XmlParse, ParsedNodesOutliveTheirDocumentAndMoveBetweenTrees)
{
	XNode keeper("keeper");
	XNode *moved = nullptr;
	{
		XNode doc;
		std::string xml = "<r>";
		for (int i = 0; i < 3000; ++i)
			xml += "<n i='" + std::to_string(i) + "'><leaf>t</leaf></n>";
		ParseOk(doc, xml + "</r>");
		ASSERT_EQ(doc.GetChildren().size(), 3000u);
		moved = doc.GetChildren()[1500];
		ASSERT_TRUE(doc.RemoveChild(moved, false));
		keeper.AppendChild(moved);
	}
	EXPECT_EQ(Attr(*moved, "i"), "1500");
	std::string leaf;
	EXPECT_TRUE(moved->GetChildValue("leaf", leaf));
	EXPECT_EQ(leaf, "t");
	XNode copy(keeper);
	EXPECT_TRUE(keeper.RemoveChild(moved, true));
	EXPECT_EQ(Attr(*copy.GetChild("n"), "i"), "1500");
}

TEST(XmlParse, KeepsOnlyTextBeforeFirstChild)
{
	XNode commented;
	ParseOk(commented, "<a><!-- note -->text</a>");
	EXPECT_EQ(Text(commented), "");
	EXPECT_TRUE(commented.ChildrenEmpty());

	XNode mixed;
	ParseOk(mixed, "<a>t1<b/>t2</a>");
	EXPECT_EQ(Text(mixed), "t1");
	ASSERT_NE(mixed.GetChild("b"), nullptr);
}

TEST(XmlParse, SkipsDeclarationAndCommentsAndIgnoresTrailingText)
{
	XNode root;
	ParseOk(root, "<?xml version=\"1.0\" ?>\r\n<!-- c1 --><!-- c2 -->\r\n<root><c/><c/></root>trailing <x/>");
	EXPECT_EQ(root.GetName(), "root");
	EXPECT_EQ(root.GetChildren().size(), 2u);
	EXPECT_EQ(root.GetAttr("version"), nullptr);
}

TEST(XmlParse, TextWithoutElementLoadsNamelessNode)
{
	for (const char *xml : {"", "   \r\n", "<!-- only a comment -->", "</end>"})
	{
		SCOPED_TRACE(xml);
		XNode node;
		ParseOk(node, xml);
		EXPECT_EQ(node.GetName(), "");
		EXPECT_TRUE(node.GetAttrs().empty());
	}
}

TEST(XmlParse, ReportsFirstErrorOnly)
{
	struct Case
	{
		const char *xml;
		const char *error;
	};
	const Case cases[] = {
	    {"<a>", "a must be closed with </a>"},
	    {"<a><b></b>", "a must be closed with </a>"},
	    {"<a></b>", "'<a> ... </b>' is not well-formed."},
	    {"<a><b></a></b>", "'<b> ... </a>' is not well-formed."},
	    {"<a x=\"1></a>", "<x> attribute text: couldn't find matching quote"},
	    {"<a x='1></a>", "<x> attribute text: couldn't find matching quote"},
	    {"<a x=1", "<x> attribute text: couldn't find matching quote"},
	    {"<a><!-- never closed </a>", "Unterminated comment"},
	    {"<a", "<> isn't closed"},
	    {"<a ", "<a> isn't closed"},
	    {"<a x", "<a> attribute has error "},
	    {"<a x=", "<a> isn't closed"},
	    {"<a /x>", "Element must be closed."},
	    {"<a></", "a must be closed with </a>"},
	    {"<a></a", "it must be closed with </a>"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.xml);
		XNode node;
		std::string error;
		LoadXmlFromString(&node, c.xml, error);
		EXPECT_EQ(error, c.error);
	}
}

TEST(XmlWrite, TextAndChildrenSurviveSaveAndLoad)
{
	XNode root("a");
	root.AppendAttr(XNode::TextAttributeName, std::string("t1"));
	root.AppendChild("b");
	const std::string written = XmlToString(&root);
	EXPECT_EQ(written, "\r\n<a>t1\r\n\t<b/>\r\n</a>");

	XNode back;
	ParseOk(back, written);
	EXPECT_EQ(Text(back), "t1");
	EXPECT_NE(back.GetChild("b"), nullptr);
}

TEST(XmlWrite, RoundTripOfAttributesAndTextWithEntities)
{
	XNode root("a");
	root.AppendAttr("x", std::string("1"));
	root.AppendAttr("y", std::string("2"));
	root.AppendAttr(XNode::TextAttributeName, std::string("hi"));
	EXPECT_EQ(XmlToString(&root), "\r\n<a x='1' y='2'>hi</a>");

	XNode special("s");
	special.AppendAttr("v", std::string("&\"'<>"));
	const std::string written = XmlToString(&special);
	EXPECT_EQ(written, "\r\n<s v='&amp;&quot;&apos;&lt;&gt;'/>");
	XNode back;
	ParseOk(back, written);
	EXPECT_EQ(Attr(back, "v"), "&\"'<>");
}

TEST(XmlWrite, SeededRandomAttributesRoundTrip)
{
	const std::string alphabet = "abcXYZ019 _.-&<>\"'";
	std::mt19937 rng(1217);
	for (int round = 0; round < 20; ++round)
	{
		XNode node("n");
		XNode *child = node.AppendChild("c");
		for (int i = 0; i < 8; ++i)
		{
			std::string value;
			const size_t len = rng() % 16;
			for (size_t j = 0; j < len; ++j)
				value += alphabet[rng() % alphabet.size()];
			// Values are trimmed on reading, so keep the ends non-blank.
			value = "<" + value + ">";
			child->AppendAttr("a" + std::to_string(i), value);
		}
		XNode back;
		ParseOk(back, XmlToString(&node));
		const XNode *backChild = back.GetChild("c");
		ASSERT_NE(backChild, nullptr);
		for (const auto &[name, value] : child->GetAttrs())
			EXPECT_EQ(Attr(*backChild, name), value->GetValue<std::string>());
	}
}

using XmlFileTest = DataFileTest;

TEST_F(XmlFileTest, SaveWritesDeclarationTreeAndCrLf)
{
	XNode root("Root");
	root.AppendAttr("a", 1);
	root.AppendChild("Child");
	ASSERT_TRUE(SaveXmlToFile(&root, Vfs("tree.xml"), "", true));
	EXPECT_EQ(ReadOs("tree.xml"),
	          std::string(DECLARATION) + "\r\n<Root a='1'>\r\n\t<Child/>\r\n</Root>\r\n");
}

TEST_F(XmlFileTest, StylesheetLineAndNoTabs)
{
	XNode root("R");
	root.AppendChild("C")->AppendChild("D");
	ASSERT_TRUE(SaveXmlToFile(&root, Vfs("style.xml"), "Stats.xsl", false));
	EXPECT_EQ(ReadOs("style.xml"),
	          std::string(DECLARATION) + "<?xml-stylesheet type=\"text/xsl\" href=\"Stats.xsl\"?>\r\n" +
	              "\r\n<R>\r\n<C>\r\n<D/>\r\n</C>\r\n</R>\r\n");
}

TEST_F(XmlFileTest, LoadsFileWrittenByHand)
{
	WriteOs("hand.xml", "<?xml version=\"1.0\"?>\n<!-- saved by hand -->\n"
	                    "<Stats Version=\"2\">\n  <Song Dir='Songs/A &amp; B/'>\n    <Count>3</Count>\n"
	                    "  </Song>\n</Stats>\n");
	XNode root;
	ASSERT_TRUE(LoadFromFile(root, Vfs("hand.xml")));
	EXPECT_EQ(root.GetName(), "Stats");
	EXPECT_EQ(Attr(root, "Version"), "2");
	const XNode *song = root.GetChild("Song");
	ASSERT_NE(song, nullptr);
	EXPECT_EQ(Attr(*song, "Dir"), "Songs/A & B/");
	int count = 0;
	EXPECT_TRUE(song->GetChildValue("Count", count));
	EXPECT_EQ(count, 3);

	ASSERT_TRUE(SaveXmlToFile(&root, Vfs("hand-out.xml"), "", true));
	EXPECT_EQ(ReadOs("hand-out.xml"), std::string(DECLARATION) +
	                                      "\r\n<Stats Version='2'>\r\n\t<Song Dir='Songs/A &amp; B/'>\r\n"
	                                      "\t\t<Count>3</Count>\r\n\t</Song>\r\n</Stats>\r\n");
}

TEST_F(XmlFileTest, FailedSaveKeepsOldFile)
{
	WriteOs("keep.xml", "<old/>");
	XNode root("Root");
	root.AppendAttr("big", std::string(100000, 'x'));
	{
		FileSizeLimit limit(1024);
		EXPECT_FALSE(SaveXmlToFile(&root, Vfs("keep.xml"), "", true));
	}
	EXPECT_EQ(ReadOs("keep.xml"), "<old/>");
}

TEST_F(XmlFileTest, MarkXmlSourceSetsEveryNode)
{
	XNode root("Layer");
	root.AppendChild("Child")->AppendChild("Grand");
	MarkXmlSource(&root, "/Themes/x/BGAnimations/a.xml");
	const XNode *grand = root.GetChild("Child")->GetChild("Grand");
	for (const XNode *node : {static_cast<const XNode *>(&root), grand})
	{
		EXPECT_EQ(Attr(*node, "_Source"), "/Themes/x/BGAnimations/a.xml");
		EXPECT_EQ(Attr(*node, "_Dir"), "/Themes/x/BGAnimations/");
		bool legacy = false;
		EXPECT_TRUE(node->GetAttrValue("_LegacyXml", legacy));
		EXPECT_TRUE(legacy);
	}
}

TEST_F(XmlFileTest, BrokenFileReportsItsFirstErrorOnce)
{
	WriteOs("broken.xml", "<a><b x=\"1></a>\n<c>");
	XNode root;
	ScriptErrorCatcher catcher;
	EXPECT_FALSE(LoadFromFile(root, Vfs("broken.xml")));
	EXPECT_EQ(catcher.GetErrorCount(), 2);
	EXPECT_EQ(catcher.GetFirstError(), "XML: LoadFromFile failed: <x> attribute text: couldn't find matching quote");
	EXPECT_TRUE(RecentLogContains("XML: LoadFromFile failed for file: /data/broken.xml"));
}

TEST_F(XmlFileTest, MissingFileIsReported)
{
	XNode root;
	ScriptErrorCatcher catcher;
	EXPECT_FALSE(LoadFromFile(root, Vfs("absent.xml")));
	EXPECT_EQ(catcher.GetErrorCount(), 1);
	EXPECT_EQ(catcher.GetFirstError().rfind("Couldn't open /data/absent.xml for reading: ", 0), 0u);
}

TEST(XmlParse, DeepNestingIsAnErrorNotACrash)
{
	std::string xml;
	for (int i = 0; i < 200000; ++i)
		xml += "<a>";
	XNode node;
	std::string error;
	LoadXmlFromString(&node, xml, error);
	EXPECT_EQ(error, "Elements nested more than 1000 deep");

	std::string fine;
	for (int i = 0; i < 1000; ++i)
		fine += "<a>";
	for (int i = 0; i < 1000; ++i)
		fine += "</a>";
	XNode deep;
	error.clear();
	LoadXmlFromString(&deep, fine, error);
	EXPECT_EQ(error, "");
}

TEST(XmlParse, ManyDeclarationsInARowAreSkipped)
{
	std::string xml;
	for (int i = 0; i < 200000; ++i)
		xml += "<?pi ?>";
	XNode node;
	std::string error;
	LoadXmlFromString(&node, xml + "<root/>", error);
	EXPECT_EQ(error, "");
	EXPECT_EQ(node.GetName(), "root");

	XNode onlyDeclaration;
	error.clear();
	LoadXmlFromString(&onlyDeclaration, "<?xml version='1.0'?>", error);
	EXPECT_EQ(error, "");
	EXPECT_EQ(onlyDeclaration.GetName(), "?xml");
	EXPECT_TRUE(onlyDeclaration.GetAttrs().empty());
}
