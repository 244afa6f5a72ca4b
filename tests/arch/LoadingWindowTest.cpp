#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "LoadingWindow.h"
#include "LoadingWindow_Gtk.h"
#include "LoadingWindow_Null.h"
#include "Preference.h"
#include "RageSurface.h"
#include "RecentLogLines.h"

namespace
{
	// The preference as the main routine's preference set defines it, made
	// here when this test program has none.
	class ShowLoadingWindowPref
	{
	public:
		ShowLoadingWindowPref()
		{
			if (IPreference::FindByName("ShowLoadingWindow") == nullptr)
				m_pOwn = std::make_unique<Preference<bool>>("ShowLoadingWindow", true);
		}
		void Set(bool b) { IPreference::FindByName("ShowLoadingWindow")->FromString(b ? "1" : "0"); }

	private:
		std::unique_ptr<Preference<bool>> m_pOwn;
	};

	// Hides the X display from the process for the test's life.
	class NoDisplay
	{
	public:
		NoDisplay()
		{
			if (const char *s = getenv("DISPLAY"))
				m_sOld = s;
			unsetenv("DISPLAY");
			unsetenv("WAYLAND_DISPLAY");
		}
		~NoDisplay()
		{
			if (!m_sOld.empty())
				setenv("DISPLAY", m_sOld.c_str(), 1);
		}

	private:
		std::string m_sOld;
	};
}

class LoadingWindowTest : public ::testing::Test
{
protected:
	void SetUp() override { TestSupport::EnsureLog(); }
	ShowLoadingWindowPref m_Pref;
};

TEST_F(LoadingWindowTest, OffGivesAQuietWindowThatKeepsProgress)
{
	m_Pref.Set(false);
	TestSupport::RecentLogLines log;
	std::unique_ptr<LoadingWindow> w(LoadingWindow::Create());
	ASSERT_NE(dynamic_cast<LoadingWindow_Null *>(w.get()), nullptr);
	EXPECT_TRUE(log.Lines().empty());
	EXPECT_FALSE(w->GetIndeterminate());

	w->SetText("ignored");
	w->SetIcon(nullptr);
	w->SetSplash(nullptr);
	w->SetTotalWork(10);
	w->SetProgress(5);
	w->SetIndeterminate(true);
	EXPECT_EQ(w->GetProgress(), 5);
	EXPECT_EQ(w->GetTotalWork(), 10);
	EXPECT_TRUE(w->GetIndeterminate());
}

TEST_F(LoadingWindowTest, WithoutADisplayStartUpGoesOnWithTheNullWindow)
{
	m_Pref.Set(true);
	NoDisplay noDisplay;
	TestSupport::RecentLogLines log;
	std::unique_ptr<LoadingWindow> w(LoadingWindow::Create());
	ASSERT_NE(w, nullptr);
	EXPECT_NE(dynamic_cast<LoadingWindow_Null *>(w.get()), nullptr);
	EXPECT_EQ(log.Count("Couldn't load driver gtk: Couldn't initialize gtk (cannot open display)"), 1);
	EXPECT_EQ(log.Count("Loading window: null"), 1);
	EXPECT_TRUE(w->GetIndeterminate());
}

TEST(LoadingWindowGtkTest, BarShowsProgressOverTotalWorkClamped)
{
	struct Case
	{
		int32_t progress, total;
		double fraction;
	};
	const Case cases[] = {{5, 10, 0.5}, {15, 10, 1}, {5, 0, 0}, {5, -3, 0}, {-2, 10, 0}, {0, 1, 0}, {1, 1, 1}};
	for (const Case &c : cases)
		EXPECT_DOUBLE_EQ(LoadingWindow_Gtk::ProgressFraction(c.progress, c.total), c.fraction)
			<< c.progress << "/" << c.total;
}

TEST(LoadingWindowGtkTest, SurfaceBecomesAnRGBAPixbuf)
{
	// 24-bit, blue in the low byte: a red and a blue pixel.
	std::unique_ptr<RageSurface> s(CreateSurface(2, 1, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0));
	s->SetPixel(0, 0, 0xFF0000);
	s->SetPixel(1, 0, 0x0000FF);
	GdkPixbuf *p = SurfaceToPixbuf(s.get());
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(gdk_pixbuf_get_width(p), 2);
	EXPECT_EQ(gdk_pixbuf_get_height(p), 1);
	EXPECT_TRUE(gdk_pixbuf_get_has_alpha(p));
	const guchar *px = gdk_pixbuf_get_pixels(p);
	const std::string bytes(reinterpret_cast<const char *>(px), 8);
	EXPECT_EQ(bytes, std::string("\xFF\x00\x00\xFF\x00\x00\xFF\xFF", 8));
	g_object_unref(p);

	EXPECT_EQ(SurfaceToPixbuf(nullptr), nullptr);
}
