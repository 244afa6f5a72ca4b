#pragma once
// A compiled regular expression, matched without regard to letter case and
// byte by byte. Matching keeps its state on the caller's stack, so one object
// may be matched from several threads at once.

#include <string>
#include <vector>

class Regex
{
public:
	// A pattern that does not compile, or has 127 or more groups, is fatal.
	explicit Regex(const std::string &pattern);
	Regex(const Regex &other);
	Regex &operator=(const Regex &other);
	~Regex();

	// True when the pattern matches somewhere in `text`.
	bool Match(const std::string &text) const;
	// On a match, `groups` holds the text of every parenthesised group ("" for
	// a group that took no part); otherwise it is left empty.
	bool MatchGroups(const std::string &text, std::vector<std::string> &groups) const;
	// On a match, `out` is `replacement` with each marker "\${i}" replaced by
	// group i + 1; otherwise `out` is left alone.
	bool Substitute(const std::string &replacement, const std::string &subject, std::string &out) const;

private:
	void CompilePattern();
	void Release();
	int Execute(const std::string &text, int *offsets, int offsetCount) const;

	void *m_pReg = nullptr; // pcre's compiled form, owned
	int m_iBackrefs = 0;    // parenthesised groups + 1 (the whole match)
	std::string m_sPattern;
};
