#pragma once
// A loading window that shows nothing but keeps the progress it is given.

#include "LoadingWindow.h"

class LoadingWindow_Null : public LoadingWindow
{
};
