#include "XmlFile.h"

#include <map>

#include "LuaScript.h"
#include "RageFile.h"
#include "RageFileDriverMem.h"
#include "RageUnicode.h"
#include "RageUtil.h"
#include "XNode.h"

namespace
{
	using size_type = std::string::size_type;
	constexpr size_type npos = std::string::npos;

	struct XmlEntities
	{
		std::map<char, std::string> charToName;
		std::map<std::string, std::string> nameToChar;

		XmlEntities()
		{
			const std::pair<char, const char *> pairs[] = {
			    {'&', "amp"}, {'"', "quot"}, {'\'', "apos"}, {'<', "lt"}, {'>', "gt"}};
			for (const auto &[c, name] : pairs)
			{
				charToName[c] = name;
				nameToChar[name] = std::string(1, c);
			}
		}
	};

	// Built once, on first use; read-only afterwards.
	const XmlEntities &Entities()
	{
		static const XmlEntities entities;
		return entities;
	}

	const char *const WHITESPACE = " \t\r\n";
	// Parsing recurses once per level: a file nested deeper (a damaged or
	// hostile profile, say) is refused rather than allowed to exhaust the stack.
	constexpr int MAX_ELEMENT_DEPTH = 1000;

	size_type ParseElement(XNode *node, const std::string &xml, std::string &error, size_type pos, int depth);
	// What trimming of values and text removes; bytes of 128 and above stay.
	const char *const TRIM_SET = " \t\n\v\f\r";

	void Trim(std::string &text)
	{
		const size_type first = text.find_first_not_of(TRIM_SET);
		if (first == npos)
		{
			text.clear();
			return;
		}
		const size_type last = text.find_last_not_of(TRIM_SET);
		text = text.substr(first, last - first + 1);
	}

	std::string TrimAndDecode(std::string text)
	{
		Trim(text);
		DecodeNamedEntities(text, Entities().nameToChar);
		return text;
	}

	std::string Encode(std::string text)
	{
		EncodeNamedEntities(text, Entities().charToName);
		return text;
	}

	// Only the first error of a parse is kept.
	void SetError(std::string &error, const std::string &message)
	{
		if (error.empty())
			error = message;
	}

	size_type SkipWhitespace(const std::string &xml, size_type pos)
	{
		const size_type found = xml.find_first_not_of(WHITESPACE, pos);
		return found == npos ? xml.size() : found;
	}

	std::string MustBeClosed(const std::string &name)
	{
		return FormatString("%s must be closed with </%s>", name.c_str(), name.c_str());
	}

	enum class TagEnd
	{
		Error,
		Closed, // "/>" and the like: returned position is after ">"
		Open,   // ">": content follows
	};

	// Reads one attribute at `pos` into the node; npos on error.
	size_type ParseAttribute(XNode *node, const std::string &xml, std::string &error, size_type pos)
	{
		const size_type nameEnd = xml.find_first_of(" =", pos);
		if (nameEnd == npos)
		{
			SetError(error, FormatString("<%s> attribute has error ", node->GetName().c_str()));
			return npos;
		}
		const std::string attrName = xml.substr(pos, nameEnd - pos);
		XNodeValue *attr = node->AppendAttr(attrName);

		pos = SkipWhitespace(xml, nameEnd);
		if (pos >= xml.size() || xml[pos] != '=')
			return pos; // No value: the attribute keeps its text.

		pos = SkipWhitespace(xml, pos + 1);
		if (pos >= xml.size())
		{
			SetError(error, FormatString("<%s> isn't closed", node->GetName().c_str()));
			return npos;
		}

		std::string value;
		const char quote = xml[pos];
		if (quote == '"' || quote == '\'')
		{
			const size_type close = xml.find(quote, pos + 1);
			if (close == npos)
			{
				SetError(error, FormatString("<%s> attribute text: couldn't find matching quote", attrName.c_str()));
				return npos;
			}
			value = xml.substr(pos + 1, close - pos - 1);
			pos = close + 1;
		}
		else
		{
			const size_type end = xml.find_first_of(" >", pos);
			if (end == npos)
			{
				SetError(error, FormatString("<%s> attribute text: couldn't find matching quote", attrName.c_str()));
				return npos;
			}
			value = xml.substr(pos, end - pos);
			pos = end;
		}
		attr->SetValue(TrimAndDecode(value));
		return pos;
	}

	// The attributes and the end of a start tag, from the delimiter after the
	// name. `pos` ends after ">" when closed, at ">" when open.
	TagEnd ParseTag(XNode *node, const std::string &xml, std::string &error, size_type &pos)
	{
		for (;;)
		{
			pos = SkipWhitespace(xml, pos);
			if (pos >= xml.size())
			{
				SetError(error, FormatString("<%s> isn't closed", node->GetName().c_str()));
				return TagEnd::Error;
			}
			const char c = xml[pos];
			if (c == '/' || c == '?' || c == '-')
			{
				++pos;
				if (pos < xml.size() && xml[pos] == '-')
					++pos;
				if (pos >= xml.size() || xml[pos] != '>')
				{
					SetError(error, "Element must be closed.");
					return TagEnd::Error;
				}
				++pos;
				return TagEnd::Closed;
			}
			if (c == '>')
				return TagEnd::Open;

			pos = ParseAttribute(node, xml, error, pos);
			if (pos == npos)
				return TagEnd::Error;
		}
	}

	// The end tag at `pos` ("</" and at least one byte): the position after
	// it when it matches the node, npos otherwise.
	size_type ParseEndTag(const XNode *node, const std::string &xml, std::string &error, size_type pos)
	{
		pos = SkipWhitespace(xml, pos + 2);
		if (pos >= xml.size())
		{
			SetError(error, MustBeClosed(node->GetName()));
			return npos;
		}
		const size_type end = xml.find_first_of(" >", pos);
		if (end == npos)
		{
			SetError(error, FormatString("it must be closed with </%s>", node->GetName().c_str()));
			return npos;
		}
		const std::string closing = xml.substr(pos, end - pos);
		if (closing != node->GetName())
		{
			SetError(error, FormatString("'<%s> ... </%s>' is not well-formed.", node->GetName().c_str(), closing.c_str()));
			return npos;
		}
		return end + 1;
	}

	// The element's text and children, from its ">" at `pos`, through its end tag.
	size_type ParseContent(XNode *node, const std::string &xml, std::string &error, size_type pos, int depth)
	{
		// Only the text before the first child, comment or end tag is kept.
		if (node->GetAttr(XNode::TextAttributeName) == nullptr)
		{
			const size_type next = xml.find('<', pos + 1);
			if (next == npos)
			{
				SetError(error, MustBeClosed(node->GetName()));
				return npos;
			}
			node->AppendAttr(XNode::TextAttributeName)->SetValue(TrimAndDecode(xml.substr(pos + 1, next - pos - 1)));
			pos = next;
		}
		else
		{
			++pos;
		}

		for (;;)
		{
			XNode *child = new XNode;
			const size_type after = ParseElement(child, xml, error, pos, depth + 1);
			if (after == npos)
			{
				delete child;
				SetError(error, MustBeClosed(node->GetName()));
				return npos;
			}
			// End tags, comments run into an end tag and discarded
			// declarations leave a nameless node.
			if (!child->GetName().empty())
				node->AppendChild(child);
			else
				delete child;

			if (xml.compare(after, 2, "</") == 0)
			{
				// "</" at the very end would otherwise be found again and again.
				if (after + 2 >= xml.size())
				{
					SetError(error, MustBeClosed(node->GetName()));
					return npos;
				}
				return ParseEndTag(node, xml, error, after);
			}
			if (after >= xml.size())
			{
				SetError(error, MustBeClosed(node->GetName()));
				return npos;
			}
			pos = after;
		}
	}

	bool WriteText(RageFileBasic &file, const std::string &text)
	{
		return file.Write(text.data(), text.size()) != -1;
	}

	bool WriteLineStart(RageFileBasic &file, bool tabs, int count)
	{
		std::string start = "\r\n";
		if (tabs && count > 0)
			start.append(count, '\t');
		return WriteText(file, start);
	}

	void MarkNode(XNode *node, const std::string &path, const std::string &dir)
	{
		node->AppendAttr("_Source", path);
		node->AppendAttr("_Dir", dir);
		node->AppendAttr("_LegacyXml", 1);
		for (XNode *child : node->GetChildren())
			MarkNode(child, path, dir);
	}
} // namespace

void InitXmlEntities()
{
	Entities();
}

namespace
{
	size_type ParseElement(XNode *node, const std::string &xml, std::string &error, size_type pos, int depth)
	{
		for (;;)
		{
			node->Clear();

			const size_type open = xml.find('<', pos);
			if (open == npos)
				return npos;
			if (open + 1 < xml.size() && xml[open + 1] == '/')
				return open; // An end tag, for the caller.

			if (xml.compare(open + 1, 3, "!--") == 0)
			{
				const size_type close = xml.find("-->", open + 4);
				if (close == npos)
				{
					SetError(error, "Unterminated comment");
					return npos;
				}
				pos = close + 3;
				continue;
			}

			if (depth > MAX_ELEMENT_DEPTH)
			{
				SetError(error, FormatString("Elements nested more than %d deep", MAX_ELEMENT_DEPTH));
				return npos;
			}
			const size_type nameEnd = xml.find_first_of(" \t\r\n/>", open + 1);
			if (nameEnd == npos)
			{
				SetError(error, FormatString("<%s> isn't closed", node->GetName().c_str()));
				return npos;
			}
			node->SetName(xml.substr(open + 1, nameEnd - open - 1));

			pos = nameEnd;
			switch (ParseTag(node, xml, error, pos))
			{
			case TagEnd::Error:
				return npos;
			case TagEnd::Closed:
				// Declarations and "<!...>" closed this way vanish: the node
				// is cleared and reused for whatever follows, keeping the
				// construct's name only when nothing does.
				if (!node->GetName().empty() && (node->GetName()[0] == '!' || node->GetName()[0] == '?'))
					continue;
				return pos;
			case TagEnd::Open:
				return ParseContent(node, xml, error, pos, depth);
			}
			return npos;
		}
	}
} // namespace

std::string::size_type ParseXmlElement(XNode *node, const std::string &xml, std::string &error,
                                       std::string::size_type pos)
{
	return ParseElement(node, xml, error, pos, 1);
}

void LoadXmlFromString(XNode *node, const std::string &xml, std::string &error)
{
	InitXmlEntities();
	ParseXmlElement(node, xml, error, 0);
}

bool LoadFromFile(XNode &node, RageFileBasic &file)
{
	std::string error;
	std::string xml;
	if (file.Read(xml, -1) == -1)
	{
		error = file.GetError();
	}
	else
	{
		InitXmlEntities();
		// Text after the first top-level element is ignored.
		ParseXmlElement(&node, xml, error, 0);
	}
	if (!error.empty())
	{
		ReportScriptError(FormatString("XML: LoadFromFile failed: %s", error.c_str()), "XML_PARSE_ERROR", false);
		return false;
	}
	return true;
}

bool LoadFromFile(XNode &node, const std::string &path)
{
	RageFile file;
	if (!file.Open(path, ModeRead))
	{
		ReportScriptErrorFmt("Couldn't open %s for reading: %s", path.c_str(), file.GetError().c_str());
		return false;
	}
	if (!LoadFromFile(node, static_cast<RageFileBasic &>(file)))
	{
		ReportScriptError(FormatString("XML: LoadFromFile failed for file: %s", path.c_str()), "XML_PARSE_ERROR", false);
		return false;
	}
	return true;
}

bool WriteXmlNode(const XNode *node, RageFileBasic &file, bool tabs, int &depth)
{
	if (!WriteLineStart(file, tabs, depth))
		return false;
	if (!WriteText(file, "<" + node->GetName()))
		return false;
	for (const auto &[name, value] : node->GetAttrs())
	{
		if (name == XNode::TextAttributeName)
			continue;
		const std::string attr = " " + name + "='" + Encode(value->GetValue<std::string>()) + "'";
		if (!WriteText(file, attr))
			return false;
	}

	const XNodeValue *text = node->GetAttr(XNode::TextAttributeName);
	const bool hasChildren = !node->ChildrenEmpty();
	if (!hasChildren && text == nullptr)
		return WriteText(file, "/>");
	if (!WriteText(file, ">"))
		return false;

	// The text goes right after ">": the reader keeps only the text before
	// the first child.
	if (text != nullptr && !WriteText(file, Encode(text->GetValue<std::string>())))
		return false;

	if (hasChildren)
	{
		++depth;
		for (const XNode *child : node->GetChildren())
		{
			if (!WriteXmlNode(child, file, tabs, depth))
				return false;
		}
		if (!WriteLineStart(file, tabs, depth - 1))
			return false;
	}
	if (!WriteText(file, "</" + node->GetName() + ">"))
		return false;
	if (hasChildren)
		--depth;
	return true;
}

bool WriteXmlTree(const XNode *node, RageFileBasic &file, bool tabs)
{
	InitXmlEntities();
	int depth = 0;
	return WriteXmlNode(node, file, tabs, depth);
}

bool WriteXml(const XNode *node, RageFileBasic &file, const std::string &stylesheet, bool tabs)
{
	file.PutLine("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
	if (!stylesheet.empty())
		file.PutLine("<?xml-stylesheet type=\"text/xsl\" href=\"" + stylesheet + "\"?>");
	if (!WriteXmlTree(node, file, tabs))
		return false;
	file.PutLine(std::string());
	return file.Flush() != -1;
}

bool SaveXmlToFile(const XNode *node, const std::string &path, const std::string &stylesheet, bool tabs)
{
	RageFile file;
	if (!file.Open(path, ModeWrite))
	{
		ReportScriptErrorFmt("Couldn't open %s for writing: %s", path.c_str(), file.GetError().c_str());
		return false;
	}
	if (!WriteXml(node, file, stylesheet, tabs))
	{
		// The old file on disk stays.
		file.Discard();
		return false;
	}
	return file.Close();
}

std::string XmlToString(const XNode *node)
{
	RageFileObjMem file;
	WriteXmlTree(node, file, true);
	return file.GetString();
}

void MarkXmlSource(XNode *node, const std::string &path)
{
	MarkNode(node, path, ParentDirectory(path));
}
