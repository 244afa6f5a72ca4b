// XML: the input is parsed into a node tree, which is written as text and
// parsed again.

#include "FuzzSupport.h"
#include "XNode.h"
#include "XmlFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	Fuzz::EnsureLog();
	XNode tree;
	std::string error;
	LoadXmlFromString(&tree, Fuzz::Bytes(data, size), error);
	if (!error.empty())
		return 0;
	const std::string text = XmlToString(&tree);
	XNode again;
	LoadXmlFromString(&again, text, error);
	return 0;
}
