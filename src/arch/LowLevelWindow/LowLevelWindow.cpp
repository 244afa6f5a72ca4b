#include "LowLevelWindow.h"

#include "LowLevelWindow_X11.h"

LowLevelWindow *LowLevelWindow::Create()
{
	return new LowLevelWindow_X11;
}
