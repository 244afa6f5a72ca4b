#pragma once
// A fresh temporary folder for a benchmark's files, removed with everything
// in it when the object goes.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class BenchTempDir
{
public:
	// The folder's name starts with `szPrefix`; no folder, no benchmark.
	explicit BenchTempDir(const char *szPrefix)
	{
		std::string sTemplate = (std::filesystem::temp_directory_path() / szPrefix).string() + "-XXXXXX";
		if (mkdtemp(sTemplate.data()) == nullptr)
			std::abort();
		m_Path = sTemplate;
	}
	~BenchTempDir()
	{
		std::error_code ignored;
		std::filesystem::remove_all(m_Path, ignored);
	}
	BenchTempDir(const BenchTempDir &) = delete;
	BenchTempDir &operator=(const BenchTempDir &) = delete;

	const std::filesystem::path &Path() const { return m_Path; }

private:
	std::filesystem::path m_Path;
};
