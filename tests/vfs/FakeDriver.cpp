#include "FakeDriver.h"

#include <cerrno>

#include "RageFileObj.h"

namespace FakeDriver
{
	Control &Get()
	{
		static Control control;
		return control;
	}

	void Control::WaitForListing()
	{
		std::unique_lock<std::mutex> lock(m);
		cv.wait(lock, [this] { return listingStarted; });
	}

	void Control::Release()
	{
		{
			std::lock_guard<std::mutex> lock(m);
			released = true;
		}
		cv.notify_all();
	}
}

namespace
{
	using FakeDriver::Get;

	class FakeDB : public FilenameDB
	{
	protected:
		void PopulateFileSet(FileSet &set, const std::string &folder) override
		{
			auto &c = Get();
			if (c.blockFolder.empty() || folder != c.blockFolder)
				return;
			set.files.insert(File("listed"));
			std::unique_lock<std::mutex> lock(c.m);
			c.listingStarted = true;
			c.cv.notify_all();
			c.cv.wait(lock, [&c] { return c.released; });
		}
	};

	class FakeFile : public RageFileObj
	{
	public:
		int GetFileSize() const override { return int(m_sData.size()); }
		bool Close() override
		{
			Get().closeCalled = true;
			return RageFileObj::Close();
		}

	protected:
		int WriteInternal(const void *buffer, size_t bytes) override
		{
			if (Get().shortWrites && bytes > 0)
				--bytes;
			m_sData.append(static_cast<const char *>(buffer), bytes);
			return int(bytes);
		}

	private:
		std::string m_sData;
	};

	class Fake : public RageFileDriver
	{
	public:
		Fake() : RageFileDriver(new FakeDB) {}
		RageFileBasic *Open(const std::string &, int mode, int &error) override
		{
			Get().lastMode = mode;
			if (mode & ModeWrite)
				return new FakeFile;
			error = ENOENT;
			return nullptr;
		}
	};

	struct FileDriverEntry_Fake : public FileDriverEntry
	{
		FileDriverEntry_Fake() : FileDriverEntry("FAKE") {}
		RageFileDriver *Create(const std::string &) const override
		{
			auto &c = Get();
			c.lastMode = 0;
			c.shortWrites = c.closeCalled = false;
			c.blockFolder.clear();
			c.listingStarted = c.released = false;
			return new Fake;
		}
	};
	const FileDriverEntry_Fake g_RegisterFake;
}
