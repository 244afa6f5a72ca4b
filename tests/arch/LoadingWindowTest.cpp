#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "LoadingWindow.h"
#include "LoadingWindow_Gtk.h"
#include "LoadingWindow_Null.h"
#include "Preference.h"
#include "RageSurface.h"
#include "RecentLogLines.h"
#include "XvfbServer.h"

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

// ---------------------------------------------------------------- under Xvfb

namespace
{
	GtkWindow *StartupWindow()
	{
		GtkWindow *pFound = nullptr;
		GList *list = gtk_window_list_toplevels();
		for (GList *l = list; l != nullptr; l = l->next)
		{
			GtkWindow *w = GTK_WINDOW(l->data);
			if (gtk_window_get_role(w) != nullptr && std::string(gtk_window_get_role(w)) == "qv-startup")
				pFound = w;
		}
		g_list_free(list);
		return pFound;
	}

	// The window's widgets, top to bottom as packed: picture, text, bar.
	struct Widgets
	{
		GtkImage *image = nullptr;
		GtkLabel *label = nullptr;
		GtkProgressBar *bar = nullptr;
	};

	Widgets FindWidgets(GtkWindow *w)
	{
		Widgets out;
		GtkWidget *box = gtk_bin_get_child(GTK_BIN(w));
		GList *children = gtk_container_get_children(GTK_CONTAINER(box));
		for (GList *l = children; l != nullptr; l = l->next)
		{
			if (GTK_IS_IMAGE(l->data))
				out.image = GTK_IMAGE(l->data);
			else if (GTK_IS_LABEL(l->data))
				out.label = GTK_LABEL(l->data);
			else if (GTK_IS_PROGRESS_BAR(l->data))
				out.bar = GTK_PROGRESS_BAR(l->data);
		}
		g_list_free(children);
		return out;
	}

	int Top(void *widget)
	{
		GtkAllocation a;
		gtk_widget_get_allocation(GTK_WIDGET(widget), &a);
		return a.y;
	}
}

class LoadingWindowUnderXvfb : public TestSupport::XvfbTest
{
protected:
	void SetUp() override
	{
		TestSupport::XvfbTest::SetUp();
		TestSupport::EnsureLog();
		m_Pref.Set(true);
	}
	ShowLoadingWindowPref m_Pref;
};

TEST_F(LoadingWindowUnderXvfb, GtkWindowShowsPictureTextAndProgress)
{
	TestSupport::RecentLogLines log;
	std::unique_ptr<LoadingWindow> w(LoadingWindow::Create());
	ASSERT_NE(dynamic_cast<LoadingWindow_Gtk *>(w.get()), nullptr);
	EXPECT_EQ(log.Count("Loading window: gtk"), 1);
	EXPECT_TRUE(w->GetIndeterminate());

	GtkWindow *win = StartupWindow();
	ASSERT_NE(win, nullptr);
	EXPECT_FALSE(gtk_window_get_resizable(win));
	EXPECT_FALSE(gtk_window_get_deletable(win));
	EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(win)));
	const Widgets ws = FindWidgets(win);
	ASSERT_NE(ws.image, nullptr);
	ASSERT_NE(ws.label, nullptr);
	ASSERT_NE(ws.bar, nullptr);
	// No "Data/splash.png" here: no picture, not a broken-image icon.
	EXPECT_EQ(gtk_image_get_storage_type(ws.image), GTK_IMAGE_EMPTY);

	w->SetText("Loading songs...");
	EXPECT_STREQ(gtk_label_get_text(ws.label), "Loading songs...");

	struct Step
	{
		bool total; // sets the total work, else the progress
		int32_t value;
		double fraction;
	};
	const Step steps[] = {
		{false, 5, 1},	// of the initial total of 1
		{true, 10, 0.5}, // recomputed from the stored progress
		{false, 15, 1},
		{true, 0, 0},
		{false, 3, 0},
	};
	for (const Step &s : steps)
	{
		if (s.total)
			w->SetTotalWork(s.value);
		else
			w->SetProgress(s.value);
		EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(ws.bar), s.fraction) << (s.total ? "total " : "progress ")
											 << s.value;
	}

	std::unique_ptr<RageSurface> picture(CreateSurface(40, 30, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000));
	memset(picture->pixels, 0x80, static_cast<size_t>(picture->pitch) * picture->h);
	w->SetSplash(picture.get());
	ASSERT_EQ(gtk_image_get_storage_type(ws.image), GTK_IMAGE_PIXBUF);
	EXPECT_EQ(gdk_pixbuf_get_width(gtk_image_get_pixbuf(ws.image)), 40);
	w->SetIcon(picture.get());
	EXPECT_NE(gtk_window_get_icon(win), nullptr);

	// Top to bottom: the picture, the text, the progress bar.
	while (gtk_events_pending())
		gtk_main_iteration_do(FALSE);
	EXPECT_LT(Top(ws.image), Top(ws.label));
	EXPECT_LT(Top(ws.label), Top(ws.bar));

	w.reset();
	EXPECT_EQ(StartupWindow(), nullptr);
}
