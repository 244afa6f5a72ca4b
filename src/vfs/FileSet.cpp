#include "FileSet.h"

#include "RageUtil.h"

std::string LowerAscii(const std::string &text)
{
	std::string lower(text);
	for (char &c : lower)
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
	return lower;
}

File::File(const std::string &fileName) : name(fileName), lowerName(LowerAscii(fileName)) {}

void FileSet::ListMatching(const std::string &prefixIn, const std::string &fragmentIn, const std::string &suffixIn,
			   std::vector<std::string> &names, bool onlyFolders, const std::string &pathPrefix) const
{
	const std::string prefix = LowerAscii(prefixIn);
	const std::string fragment = LowerAscii(fragmentIn);
	const std::string suffix = LowerAscii(suffixIn);

	File key;
	key.lowerName = prefix;
	for (auto it = files.lower_bound(key); it != files.end(); ++it)
	{
		const File &f = *it;
		if (onlyFolders && !f.isDirectory)
			continue;
		const std::string &lower = f.lowerName;
		if (lower.compare(0, prefix.size(), prefix) != 0)
			break;

		const int rest = int(lower.size()) - int(suffix.size());
		if (rest < 0 || lower.compare(size_t(rest), suffix.size(), suffix) != 0)
			continue;
		if (!fragment.empty())
		{
			const size_t pos = lower.find(fragment, prefix.size());
			if (pos == std::string::npos || int(pos + fragment.size()) > rest)
				continue;
		}
		names.emplace_back(pathPrefix).append(f.name);
	}
}

void FileSet::ListExact(const std::string &name, std::vector<std::string> &names, bool onlyFolders,
			const std::string &pathPrefix) const
{
	auto it = files.find(File(name));
	if (it == files.end())
		return;
	if (onlyFolders && !it->isDirectory)
		return;
	names.emplace_back(pathPrefix).append(it->name);
}

void SplitFolderAndName(const std::string &path, std::string &folder, std::string &name)
{
	std::string copy(path);
	NormalizePath(copy, false);
	if (!copy.empty() && copy.back() == '/')
		copy.pop_back();
	const size_t slash = copy.rfind('/');
	if (slash == std::string::npos)
	{
		folder.clear();
		name = copy;
		return;
	}
	folder = copy.substr(0, slash + 1);
	name = copy.substr(slash + 1);
}
