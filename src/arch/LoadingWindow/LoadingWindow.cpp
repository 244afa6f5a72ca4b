#include "LoadingWindow.h"

#include "ManagerCallLog.h"

LoadingWindow::LoadingWindow()
{
	ManagerCallLog::Record("new LoadingWindow");
}

LoadingWindow::~LoadingWindow()
{
	ManagerCallLog::Record("delete LoadingWindow");
}

LoadingWindow *LoadingWindow::Create()
{
	return new LoadingWindow;
}
