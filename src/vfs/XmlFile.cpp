#include "XmlFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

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
		std::map<std::string, char, std::less<>> nameToChar;

		XmlEntities()
		{
			const std::pair<char, const char *> pairs[] = {
			    {'&', "amp"}, {'"', "quot"}, {'\'', "apos"}, {'<', "lt"}, {'>', "gt"}};
			for (const auto &[c, name] : pairs)
			{
				charToName[c] = name;
				nameToChar[name] = c;
			}
		}
	};

	// Built once, on first use; read-only afterwards.
	const XmlEntities &Entities()
	{
		static const XmlEntities entities;
		return entities;
	}

	// Parsing recurses once per level: a file nested deeper (a damaged or
	// hostile profile, say) is refused rather than allowed to exhaust the stack.
	constexpr int MAX_ELEMENT_DEPTH = 1000;

	// Byte classes, looked up once per byte while scanning.
	enum : uint8_t
	{
		TAG_SPACE = 1, // blanks, tabs and line breaks separate the parts of a tag
		NAME_END = 2,  // what ends an element name
		TRIMMED = 4,   // what trimming removes; bytes of 128 and above stay
	};

	constexpr std::array<uint8_t, 256> BYTE_CLASSES = [] {
		std::array<uint8_t, 256> classes{};
		for (const unsigned char c : {' ', '\t', '\r', '\n'})
			classes[c] |= TAG_SPACE | NAME_END;
		classes['/'] |= NAME_END;
		classes['>'] |= NAME_END;
		for (const unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
			classes[c] |= TRIMMED;
		return classes;
	}();

	bool Is(char c, uint8_t byteClass)
	{
		return (BYTE_CLASSES[static_cast<unsigned char>(c)] & byteClass) != 0;
	}

	bool IsTagSpace(char c)
	{
		return Is(c, TAG_SPACE);
	}

	bool IsTrimmed(char c)
	{
		return Is(c, TRIMMED);
	}

	std::string Encode(std::string text)
	{
		EncodeNamedEntities(text, Entities().charToName);
		return text;
	}

	// The byte an entity name stands for (the name already lower-cased), or 0.
	char EntityChar(std::string_view name)
	{
		const auto &table = Entities().nameToChar;
		const auto it = table.find(name);
		return it != table.end() ? it->second : 0;
	}

	std::string MustBeClosed(const std::string &name)
	{
		return FormatString("%s must be closed with </%s>", name.c_str(), name.c_str());
	}

	enum class TagEnd
	{
		Error,
		Closed, // "/>" and the like: the position is after ">"
		Open,   // ">": content follows, the position is at ">"
	};

	// One parse over text held whole in memory, by positions. Attributes of a
	// tag and the children of open elements are gathered in shared buffers and
	// given to their node in one go.
	class XmlReader
	{
	public:
		XmlReader(const std::string &xml, std::string &error) : m_text(xml.data()), m_size(xml.size()), m_error(error) {}

		size_type ParseElement(XNode *node, size_type pos, int depth);

	private:
		struct RawAttr
		{
			std::string_view name;
			std::string_view value;
			bool hasValue;
		};

		// Only the first error of a parse is kept.
		void SetError(const std::string &message)
		{
			if (m_error.empty())
				m_error = message;
		}

		size_type Find(char c, size_type pos) const
		{
			// Most searches end within a few bytes, sooner than a call would.
			const size_type near = std::min(m_size, pos + 16);
			for (; pos < near; ++pos)
			{
				if (m_text[pos] == c)
					return pos;
			}
			if (pos >= m_size)
				return npos;
			const void *found = std::memchr(m_text + pos, c, m_size - pos);
			return found != nullptr ? static_cast<size_type>(static_cast<const char *>(found) - m_text) : npos;
		}

		// The first byte at or after `pos` that is one of the two, or npos.
		size_type FindEither(char a, char b, size_type pos) const
		{
			for (; pos < m_size; ++pos)
			{
				if (m_text[pos] == a || m_text[pos] == b)
					return pos;
			}
			return npos;
		}

		size_type SkipTagSpace(size_type pos) const
		{
			while (pos < m_size && IsTagSpace(m_text[pos]))
				++pos;
			return pos;
		}

		bool At(size_type pos, std::string_view what) const
		{
			return pos <= m_size && m_size - pos >= what.size() && std::memcmp(m_text + pos, what.data(), what.size()) == 0;
		}

		std::string_view TrimAndDecode(std::string_view text);
		void StoreText(XNode *node, std::string_view raw);
		void CommitAttrs(XNode *node);
		size_type ParseAttribute(XNode *node, size_type pos);
		TagEnd ParseTag(XNode *node, size_type &pos);
		size_type ParseEndTag(const XNode *node, size_type pos);
		size_type ParseContent(XNode *node, size_type pos, int depth);
		size_type ParseChildren(XNode *node, size_type pos, int depth);

		const char *m_text;
		size_type m_size;
		std::string &m_error;
		std::vector<RawAttr> m_attrs;
		std::vector<XNode *> m_children;
		std::string m_scratch;
		// The document's nodes come from blocks of their own.
		XNodeArena m_arena;
	};

	// Trimmed, then "&name;" of the five entities (any letter case) become
	// their byte; anything else with "&" stays as written.
	std::string_view XmlReader::TrimAndDecode(std::string_view text)
	{
		size_t first = 0;
		size_t last = text.size();
		while (first < last && IsTrimmed(text[first]))
			++first;
		while (last > first && IsTrimmed(text[last - 1]))
			--last;
		text = text.substr(first, last - first);
		if (text.find('&') == std::string_view::npos)
			return text;

		m_scratch.clear();
		size_t pos = 0;
		for (;;)
		{
			const size_t amp = text.find('&', pos);
			if (amp == std::string_view::npos)
				break;
			m_scratch.append(text, pos, amp - pos);
			const size_t end = text.find_first_of("&;", amp + 1);
			if (end == std::string_view::npos || text[end] == '&')
			{
				m_scratch += '&';
				pos = amp + 1;
				continue;
			}
			const std::string_view name = text.substr(amp + 1, end - amp - 1);
			// Every entity name is shorter than this.
			char lower[5] = {};
			char decoded = 0;
			if (name.size() < sizeof(lower))
			{
				for (size_t i = 0; i < name.size(); ++i)
					lower[i] = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] + 32) : name[i];
				decoded = EntityChar(std::string_view(lower, name.size()));
			}
			if (decoded != 0)
				m_scratch += decoded;
			else
				m_scratch.append(text, amp, end - amp + 1);
			pos = end + 1;
		}
		if (pos < text.size())
			m_scratch.append(text, pos, std::string_view::npos);
		return m_scratch;
	}

	void XmlReader::StoreText(XNode *node, std::string_view raw)
	{
		node->SetText(TrimAndDecode(raw));
	}

	// Gives the node the attributes gathered from its tag. A name given twice
	// is one attribute, holding the last value written for it.
	void XmlReader::CommitAttrs(XNode *node)
	{
		if (m_attrs.empty())
			return;
		const auto byName = [](const RawAttr &a, const RawAttr &b) { return a.name < b.name; };
		if (!std::is_sorted(m_attrs.begin(), m_attrs.end(), byName))
			std::stable_sort(m_attrs.begin(), m_attrs.end(), byName);
		for (size_t i = 0; i < m_attrs.size();)
		{
			size_t next = i + 1;
			const RawAttr *valued = m_attrs[i].hasValue ? &m_attrs[i] : nullptr;
			for (; next < m_attrs.size() && m_attrs[next].name == m_attrs[i].name; ++next)
			{
				if (m_attrs[next].hasValue)
					valued = &m_attrs[next];
			}
			XNodeValue *value = node->AppendAttr(m_attrs[i].name);
			if (valued != nullptr)
				value->SetValue(std::string(TrimAndDecode(valued->value)));
			i = next;
		}
		m_attrs.clear();
	}

	// Reads one attribute at `pos` into the gathered list; npos on error.
	size_type XmlReader::ParseAttribute(XNode *node, size_type pos)
	{
		const size_type nameEnd = FindEither(' ', '=', pos);
		if (nameEnd == npos)
		{
			SetError(FormatString("<%s> attribute has error ", node->GetName().c_str()));
			return npos;
		}
		// The attribute exists from here on, even when its value is broken.
		m_attrs.push_back(RawAttr{std::string_view(m_text + pos, nameEnd - pos), {}, false});

		pos = SkipTagSpace(nameEnd);
		if (pos >= m_size || m_text[pos] != '=')
			return pos; // No value: the attribute keeps its text.

		pos = SkipTagSpace(pos + 1);
		if (pos >= m_size)
		{
			SetError(FormatString("<%s> isn't closed", node->GetName().c_str()));
			return npos;
		}

		const char quote = m_text[pos];
		size_type valueStart;
		size_type valueEnd;
		if (quote == '"' || quote == '\'')
		{
			valueStart = pos + 1;
			valueEnd = Find(quote, valueStart);
			pos = valueEnd + 1;
		}
		else
		{
			valueStart = pos;
			valueEnd = FindEither(' ', '>', pos);
			pos = valueEnd;
		}
		if (valueEnd == npos)
		{
			SetError(FormatString("<%s> attribute text: couldn't find matching quote",
			                      std::string(m_attrs.back().name).c_str()));
			return npos;
		}
		m_attrs.back().value = std::string_view(m_text + valueStart, valueEnd - valueStart);
		m_attrs.back().hasValue = true;
		return pos;
	}

	// The attributes and the end of a start tag, from the delimiter after the
	// name. `pos` ends after ">" when closed, at ">" when open.
	TagEnd XmlReader::ParseTag(XNode *node, size_type &pos)
	{
		for (;;)
		{
			pos = SkipTagSpace(pos);
			if (pos >= m_size)
			{
				SetError(FormatString("<%s> isn't closed", node->GetName().c_str()));
				return TagEnd::Error;
			}
			const char c = m_text[pos];
			if (c == '/' || c == '?' || c == '-')
			{
				++pos;
				if (pos < m_size && m_text[pos] == '-')
					++pos;
				if (pos >= m_size || m_text[pos] != '>')
				{
					SetError("Element must be closed.");
					return TagEnd::Error;
				}
				++pos;
				return TagEnd::Closed;
			}
			if (c == '>')
				return TagEnd::Open;

			pos = ParseAttribute(node, pos);
			if (pos == npos)
				return TagEnd::Error;
		}
	}

	// The end tag at `pos` ("</" and at least one byte): the position after
	// it when it matches the node, npos otherwise.
	size_type XmlReader::ParseEndTag(const XNode *node, size_type pos)
	{
		pos = SkipTagSpace(pos + 2);
		if (pos >= m_size)
		{
			SetError(MustBeClosed(node->GetName()));
			return npos;
		}
		const size_type end = FindEither(' ', '>', pos);
		if (end == npos)
		{
			SetError(FormatString("it must be closed with </%s>", node->GetName().c_str()));
			return npos;
		}
		const std::string_view closing(m_text + pos, end - pos);
		if (closing != node->GetName())
		{
			SetError(FormatString("'<%s> ... </%s>' is not well-formed.", node->GetName().c_str(),
			                      std::string(closing).c_str()));
			return npos;
		}
		return end + 1;
	}

	// The element's text and children, from its ">" at `pos`, through its end tag.
	size_type XmlReader::ParseContent(XNode *node, size_type pos, int depth)
	{
		// Only the text before the first child, comment or end tag is kept.
		if (node->GetAttr(XNode::TextAttributeName) == nullptr)
		{
			const size_type next = Find('<', pos + 1);
			if (next == npos)
			{
				SetError(MustBeClosed(node->GetName()));
				return npos;
			}
			StoreText(node, std::string_view(m_text + pos + 1, next - pos - 1));
			pos = next;
		}
		else
		{
			++pos;
		}

		// Children gather above `base` and go to the node on every way out,
		// so a failed parse leaves them owned by it.
		const size_t base = m_children.size();
		const size_type result = ParseChildren(node, pos, depth);
		node->AppendChildren(m_children.data() + base, m_children.size() - base);
		m_children.resize(base);
		return result;
	}

	size_type XmlReader::ParseChildren(XNode *node, size_type pos, int depth)
	{
		for (;;)
		{
			size_type after;
			const size_type open = Find('<', pos);
			if (open != npos && open + 1 < m_size && m_text[open + 1] == '/')
			{
				// An end tag: what parsing it as a child would find, without the node.
				after = open;
			}
			else
			{
				XNode *child = XNode::New(m_arena);
				// From the "<" already found, or where the search failed.
				after = ParseElement(child, open != npos ? open : pos, depth + 1);
				if (after == npos)
				{
					delete child;
					SetError(MustBeClosed(node->GetName()));
					return npos;
				}
				// Comments run into an end tag and discarded declarations
				// leave a nameless node.
				if (!child->GetName().empty())
					m_children.push_back(child);
				else
					delete child;
			}

			if (At(after, "</"))
			{
				// "</" at the very end would otherwise be found again and again.
				if (after + 2 >= m_size)
				{
					SetError(MustBeClosed(node->GetName()));
					return npos;
				}
				return ParseEndTag(node, after);
			}
			if (after >= m_size)
			{
				SetError(MustBeClosed(node->GetName()));
				return npos;
			}
			pos = after;
		}
	}

	size_type XmlReader::ParseElement(XNode *node, size_type pos, int depth)
	{
		for (;;)
		{
			node->Clear();

			const size_type open = Find('<', pos);
			if (open == npos)
				return npos;
			if (open + 1 < m_size && m_text[open + 1] == '/')
				return open; // An end tag, for the caller.

			if (At(open + 1, "!--"))
			{
				const size_type close = std::string_view(m_text, m_size).find("-->", open + 4);
				if (close == npos)
				{
					SetError("Unterminated comment");
					return npos;
				}
				pos = close + 3;
				continue;
			}

			if (depth > MAX_ELEMENT_DEPTH)
			{
				SetError(FormatString("Elements nested more than %d deep", MAX_ELEMENT_DEPTH));
				return npos;
			}
			size_type nameEnd = open + 1;
			while (nameEnd < m_size && !Is(m_text[nameEnd], NAME_END))
				++nameEnd;
			if (nameEnd >= m_size)
			{
				SetError(FormatString("<%s> isn't closed", node->GetName().c_str()));
				return npos;
			}
			node->SetName(std::string_view(m_text + open + 1, nameEnd - open - 1));

			pos = nameEnd;
			const TagEnd tagEnd = ParseTag(node, pos);
			CommitAttrs(node);
			switch (tagEnd)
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
				return ParseContent(node, pos, depth);
			}
			return npos;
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

std::string::size_type ParseXmlElement(XNode *node, const std::string &xml, std::string &error,
                                       std::string::size_type pos)
{
	XmlReader reader(xml, error);
	return reader.ParseElement(node, pos, 1);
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
