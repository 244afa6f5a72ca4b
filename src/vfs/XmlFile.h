#pragma once
// XML text to XNode trees and back, in the program's small dialect: elements,
// attributes in either quote, one text run per element (the text before the
// first child), comments, five named entities. Written with single quotes,
// entities and CR LF line ends.

#include <string>

class RageFileBasic;
class XNode;

// Builds the entity tables once; every entry point below calls it.
void InitXmlEntities();

// Parses one element (and its subtree) into `node` from `pos`. Returns the
// position after what was read, or npos. Only the first error is kept in `error`.
std::string::size_type ParseXmlElement(XNode *node, const std::string &xml, std::string &error,
                                       std::string::size_type pos);
void LoadXmlFromString(XNode *node, const std::string &xml, std::string &error);

// False after reporting the first parse error as an "XML_PARSE_ERROR" script error.
bool LoadFromFile(XNode &node, RageFileBasic &file);
bool LoadFromFile(XNode &node, const std::string &path);

// Writes one node and its subtree; false at the first failed write.
bool WriteXmlNode(const XNode *node, RageFileBasic &file, bool tabs, int &depth);
bool WriteXmlTree(const XNode *node, RageFileBasic &file, bool tabs);
// The declaration, an optional stylesheet line, the tree and a last line end.
bool WriteXml(const XNode *node, RageFileBasic &file, const std::string &stylesheet, bool tabs);
// Written to a temporary file that replaces the old one only when complete.
bool SaveXmlToFile(const XNode *node, const std::string &path, const std::string &stylesheet, bool tabs);
// The tree as text with tabs: begins with CR LF, no declaration, no final line end.
std::string XmlToString(const XNode *node);
inline std::string XNodeToString(const XNode *node)
{
	return XmlToString(node);
}

// Gives every node of the tree "_Source", "_Dir" and "_LegacyXml" attributes.
void MarkXmlSource(XNode *node, const std::string &path);
inline void AnnotateActorXml(XNode *node, const std::string &path)
{
	MarkXmlSource(node, path);
}
