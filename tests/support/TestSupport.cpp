#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace TestSupport
{
	std::string FixturePath(const std::string &name)
	{
		return std::string(KORR_TEST_FIXTURES) + "/" + name;
	}

	TempDir::TempDir()
	{
		std::string pattern = (std::filesystem::temp_directory_path() / "korr-test-XXXXXX").string();
		if (mkdtemp(pattern.data()) == nullptr)
			throw std::runtime_error("mkdtemp failed");
		m_sPath = pattern;
	}

	TempDir::~TempDir()
	{
		std::error_code ec;
		std::filesystem::remove_all(m_sPath, ec);
	}

	std::string ReadOsFile(const std::string &path)
	{
		std::ifstream in(path, std::ios::binary);
		std::ostringstream out;
		out << in.rdbuf();
		return out.str();
	}

	void WriteOsFile(const std::string &path, const std::string &contents)
	{
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		std::ofstream out(path, std::ios::binary | std::ios::trunc);
		out << contents;
	}
}
