#include "LoadingWindow_Gtk.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "RageSurface.h"
#include "RageSurfaceUtils.h"
#include "RageUtil.h"

namespace
{
	// One set of widgets per process.
	GtkWidget *g_pWindow = nullptr;
	GtkWidget *g_pSplash = nullptr;
	GtkWidget *g_pLabel = nullptr;
	GtkWidget *g_pProgressBar = nullptr;

	// Lets the window repaint while the main thread keeps loading.
	void Pump()
	{
		gtk_main_iteration_do(FALSE);
	}

	void FreePixels(guchar *pPixels, gpointer)
	{
		delete[] pPixels;
	}
}

double LoadingWindow_Gtk::ProgressFraction(int32_t iProgress, int32_t iTotalWork)
{
	if (iTotalWork < 1)
		return 0;
	return std::clamp(static_cast<double>(iProgress) / iTotalWork, 0.0, 1.0);
}

GdkPixbuf *SurfaceToPixbuf(const RageSurface *pSurface)
{
	if (pSurface == nullptr || pSurface->w <= 0 || pSurface->h <= 0)
		return nullptr;
	// Each pixel lies in memory as red, green, blue, alpha.
	RageSurface *pRGBA =
		CreateSurface(pSurface->w, pSurface->h, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
	RageSurfaceUtils::Blit(pSurface, pRGBA);

	GdkPixbuf *pPixbuf = gdk_pixbuf_new_from_data(pRGBA->pixels, GDK_COLORSPACE_RGB, TRUE, 8, pRGBA->w, pRGBA->h,
		pRGBA->pitch, FreePixels, nullptr);
	if (pPixbuf != nullptr)
		pRGBA->pixels_owned = false;
	delete pRGBA;
	return pPixbuf;
}

std::string LoadingWindow_Gtk::Init()
{
	gtk_disable_setlocale();
	int argc = 0;
	char **argv = nullptr;
	GetCommandLineArguments(argc, argv);
	if (!gtk_init_check(&argc, &argv))
		return "Couldn't initialize gtk (cannot open display)";

	g_pWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
	GtkWindow *pWindow = GTK_WINDOW(g_pWindow);
	gtk_window_set_position(pWindow, GTK_WIN_POS_CENTER_ALWAYS);
	gtk_widget_set_size_request(g_pWindow, -1, -1);
	gtk_window_set_deletable(pWindow, FALSE);
	gtk_window_set_resizable(pWindow, FALSE);
	gtk_window_set_role(pWindow, "qv-startup");
	gtk_widget_realize(g_pWindow);

	// A file of the working folder; a missing one leaves the image empty.
	g_pSplash = gtk_image_new_from_file("Data/splash.png");

	g_pLabel = gtk_label_new(nullptr);
	GtkLabel *pLabel = GTK_LABEL(g_pLabel);
	gtk_label_set_justify(pLabel, GTK_JUSTIFY_CENTER);
	gtk_label_set_ellipsize(pLabel, PANGO_ELLIPSIZE_END);
	gtk_label_set_line_wrap(pLabel, FALSE);

	g_pProgressBar = gtk_progress_bar_new();
	gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(g_pProgressBar), 0);

	// Top to bottom: the picture, the text, the progress bar.
	GtkWidget *pBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
	gtk_container_add(GTK_CONTAINER(g_pWindow), pBox);
	gtk_box_pack_start(GTK_BOX(pBox), g_pSplash, FALSE, FALSE, 0);
	gtk_box_pack_end(GTK_BOX(pBox), g_pProgressBar, FALSE, FALSE, 0);
	gtk_box_pack_end(GTK_BOX(pBox), g_pLabel, TRUE, TRUE, 0);

	gtk_widget_show_all(g_pWindow);
	Pump();
	return std::string();
}

LoadingWindow_Gtk::~LoadingWindow_Gtk()
{
	if (g_pWindow == nullptr)
		return;
	gtk_widget_hide(g_pWindow);
	gtk_widget_destroy(g_pWindow);
	g_pWindow = g_pSplash = g_pLabel = g_pProgressBar = nullptr;
	while (gtk_events_pending())
		gtk_main_iteration_do(FALSE);
}

void LoadingWindow_Gtk::SetText(const std::string &sText)
{
	gtk_label_set_text(GTK_LABEL(g_pLabel), sText.c_str());
	gtk_widget_show(g_pLabel);
	Pump();
}

void LoadingWindow_Gtk::SetIcon(const RageSurface *pIcon)
{
	if (GdkPixbuf *pPixbuf = SurfaceToPixbuf(pIcon))
	{
		gtk_window_set_icon(GTK_WINDOW(g_pWindow), pPixbuf);
		g_object_unref(pPixbuf);
	}
	Pump();
}

void LoadingWindow_Gtk::SetSplash(const RageSurface *pSplash)
{
	if (GdkPixbuf *pPixbuf = SurfaceToPixbuf(pSplash))
	{
		gtk_image_set_from_pixbuf(GTK_IMAGE(g_pSplash), pPixbuf);
		g_object_unref(pPixbuf);
	}
	Pump();
}

void LoadingWindow_Gtk::SetProgress(int32_t iProgress)
{
	m_iProgress = iProgress;
	gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(g_pProgressBar), ProgressFraction(m_iProgress, m_iTotalWork));
	Pump();
}

void LoadingWindow_Gtk::SetTotalWork(int32_t iTotalWork)
{
	m_iTotalWork = iTotalWork;
	gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(g_pProgressBar), ProgressFraction(m_iProgress, m_iTotalWork));
	Pump();
}

void LoadingWindow_Gtk::SetIndeterminate(bool bIndeterminate)
{
	m_bIndeterminate = bIndeterminate;
	gtk_progress_bar_pulse(GTK_PROGRESS_BAR(g_pProgressBar));
	Pump();
}
