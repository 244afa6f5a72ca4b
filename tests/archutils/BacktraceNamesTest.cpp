#include <gtest/gtest.h>

#include "BacktraceNames.h"
#include "TestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

using TestSupport::TempDir;
using TestSupport::WriteOsFile;

TEST(SymbolFileFor, ReplacesTheLastExtensionOfTheFileName)
{
	const struct { const char *path, *symbols; } cases[] = {
		{"/opt/game/korrindale", "/opt/game/korrindale.sym"},
		{"/usr/lib/libfoo.so.6", "/usr/lib/libfoo.so.sym"},
		{"/opt/game.d/korrindale", "/opt/game.d/korrindale.sym"},
		{"C:\\game.d\\korr.exe", "C:\\game.d\\korr.sym"},
		{"korr.bin", "korr.sym"},
	};
	for (const auto &c : cases)
		EXPECT_EQ(SymbolFileFor(c.path), c.symbols) << c.path;
}

TEST(SymbolTable, LoadsOnlyWellFormedLines)
{
	TempDir dir;
	WriteOsFile(dir / "a.sym",
		"# comment\n"
		"1a2b main\n"
		"1c00  spaced\n"
		"1d00\ttabbed\n"
		"zz00 letters\n"
		"1e00 \n"
		"0x2000 prefixed\r\n"
		"#3000 hidden\n");
	SymbolTable table;
	ASSERT_TRUE(table.Load(dir / "a.sym"));

	const struct { uint64_t address; const char *name; } cases[] = {
		{0x1a2b, "main"}, {0x1c00, " spaced"}, {0x1dff, " spaced"}, {0x1fff, " spaced"}, {0x2000, "prefixed"},
	};
	for (const auto &c : cases)
	{
		std::string name;
		ASSERT_TRUE(table.Find(c.address, name)) << std::hex << c.address;
		EXPECT_EQ(name, c.name) << std::hex << c.address;
	}
}

TEST(SymbolTable, WindowsLineEndsLoadTheSameNames)
{
	TempDir dir;
	WriteOsFile(dir / "unix.sym", "100 a\n200 b\n");
	WriteOsFile(dir / "dos.sym", "100 a\r\n200 b\r\n");
	SymbolTable unix, dos;
	ASSERT_TRUE(unix.Load(dir / "unix.sym"));
	ASSERT_TRUE(dos.Load(dir / "dos.sym"));
	for (uint64_t address : {0x100, 0x250})
	{
		std::string a, b;
		unix.Find(address, a);
		dos.Find(address, b);
		EXPECT_EQ(a, b);
	}
}

TEST(SymbolTable, FindGivesTheEntryAtOrBelowTheAddress)
{
	TempDir dir;
	WriteOsFile(dir / "t.sym", "200 b\n100 a\n"); // sorted on load
	SymbolTable table;
	ASSERT_TRUE(table.Load(dir / "t.sym"));

	const struct { uint64_t address; const char *name; } cases[] = {
		{0xff, nullptr}, {0x100, "a"}, {0x1ff, "a"}, {0x200, "b"}, {0xffffffff, "b"},
	};
	for (const auto &c : cases)
	{
		std::string name;
		EXPECT_EQ(table.Find(c.address, name), c.name != nullptr) << std::hex << c.address;
		if (c.name != nullptr)
		{
			EXPECT_EQ(name, c.name);
		}
	}
}

TEST(SymbolTable, MissingOrEmptyFileLoadsNothing)
{
	TempDir dir;
	WriteOsFile(dir / "empty.sym", "# nothing\n");
	SymbolTable table;
	EXPECT_FALSE(table.Load(dir / "missing.sym"));
	EXPECT_FALSE(table.Load(dir / "empty.sym"));
	std::string name;
	EXPECT_FALSE(table.Find(0x100, name));
}

TEST(FrameInfo, ToTextShowsWhatIsKnown)
{
	FrameInfo unknown;
	unknown.address = 0x1234;
	EXPECT_EQ(unknown.ToText(), "0000000000001234: ");

	FrameInfo inLibrary;
	inLibrary.address = 0x7f0000001234;
	inLibrary.file = "/usr/lib/libfoo.so.6";
	inLibrary.base = 0x7f0000000000;
	EXPECT_EQ(inLibrary.ToText(), "00007f0000001234: (libfoo.so.6+0x1234)");

	FrameInfo named = inLibrary;
	named.symbol = "_ZN3Foo3BarEv";
	named.offset = 12; // not shown
	EXPECT_EQ(named.ToText(), "00007f0000001234: _ZN3Foo3BarEv (libfoo.so.6+0x1234)");

	FrameInfo baseAbove = named;
	baseAbove.base = 0x7f0000002000;
	EXPECT_EQ(baseAbove.ToText(), "00007f0000001234: _ZN3Foo3BarEv (libfoo.so.6)");
}

TEST(FrameInfo, LookUpNamesAnExportedFunction)
{
	FrameInfo frame;
	frame.LookUp(uint64_t(uintptr_t(&SymbolFileFor)) + 1);
	EXPECT_EQ(frame.symbol, "_Z13SymbolFileForRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE");
	EXPECT_NE(frame.file.find("libkorrengine"), std::string::npos);
	EXPECT_EQ(frame.offset, 1);
	EXPECT_EQ(frame.base, OwnModuleBase());
}

TEST(ReadProcessMaps, FindsTheEngineLibrary)
{
	std::vector<MapRegion> regions;
	std::map<std::string, uint64_t> bases;
	ReadProcessMaps(getpid(), regions, bases);
	ASSERT_FALSE(regions.empty());
	const uint64_t address = uint64_t(uintptr_t(&SymbolFileFor));
	bool found = false;
	for (const MapRegion &region : regions)
	{
		if (address >= region.start && address < region.end)
		{
			found = true;
			EXPECT_EQ(bases[region.path], OwnModuleBase());
		}
	}
	EXPECT_TRUE(found);
}

TEST(ResolveCrashedFrame, NamesFramesOfTheCrashedProcess)
{
	// This process stands in for the crashed one.
	SetCrashedProcess(getpid(), OwnModuleBase(), OwnModulePath());

	FrameInfo engine;
	ResolveCrashedFrame(uint64_t(uintptr_t(&SymbolFileFor)) + 4, engine);
	EXPECT_NE(engine.ToText().find("_Z13SymbolFileFor"), std::string::npos);
	EXPECT_NE(engine.ToText().find("(libkorrengine.so+0x"), std::string::npos);

	void *start = dlsym(RTLD_DEFAULT, "__libc_start_main");
	ASSERT_NE(start, nullptr);
	FrameInfo libc;
	ResolveCrashedFrame(uint64_t(uintptr_t(start)) + 16, libc);
	EXPECT_EQ(libc.symbol, "__libc_start_main");
	EXPECT_NE(libc.file.find("libc.so"), std::string::npos);

	FrameInfo nowhere;
	ResolveCrashedFrame(0x10, nowhere);
	EXPECT_EQ(nowhere.ToText(), "0000000000000010: ");
}
