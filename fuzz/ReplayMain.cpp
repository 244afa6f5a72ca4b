// The main routine of a harness outside libFuzzer: runs the harness once over
// every file named on the command line. An argument that is a folder stands
// for its files; one that ends in "*" for the files of its folder whose names
// begin with the rest ("repro/zip_*"). A missing folder holds no files.
// A crash or failed check ends the program, failing the test that ran it.
// Paths are made absolute first: the file manager changes the working folder.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace
{
	namespace fs = std::filesystem;

	void AddFolder(const fs::path &folder, const std::string &prefix, std::vector<fs::path> &out)
	{
		std::error_code error;
		if (!fs::is_directory(folder, error))
			return;
		for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
			if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
				out.push_back(fs::absolute(entry.path()));
	}

	std::vector<fs::path> Inputs(int argc, char **argv)
	{
		std::vector<fs::path> out;
		for (int i = 1; i < argc; ++i)
		{
			const std::string arg = argv[i];
			if (!arg.empty() && arg.back() == '*')
			{
				const fs::path pattern(arg.substr(0, arg.size() - 1));
				AddFolder(pattern.parent_path(), pattern.filename().string(), out);
			}
			else if (fs::is_directory(arg))
				AddFolder(arg, "", out);
			else
				out.push_back(fs::absolute(arg));
		}
		std::sort(out.begin(), out.end());
		return out;
	}
}

int main(int argc, char **argv)
{
	int replayed = 0;
	for (const fs::path &path : Inputs(argc, argv))
	{
		std::ifstream file(path, std::ios::binary);
		if (!file)
		{
			std::fprintf(stderr, "cannot read %s\n", path.c_str());
			return 1;
		}
		const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		std::printf("replaying %s (%zu bytes)\n", path.c_str(), bytes.size());
		std::fflush(stdout);
		LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
		++replayed;
	}
	std::printf("replayed %d inputs\n", replayed);
	return 0;
}
