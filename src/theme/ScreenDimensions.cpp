// Least form of the screen dimensions, until the full one arrives: the
// theme's landscape size on a landscape display.

// The header's preference class needs the full preference base; the
// functions are declared here until then.
namespace ScreenDimensions
{
	float GetScreenWidth();
	float GetScreenHeight();
	float GetRawScreenHeight();
	bool IsPortraitDisplay();
	bool PortraitLetterboxMenus();
	bool AreMenusLetterboxed();
	void SetMenusLetterboxed(bool letterboxed);
}

namespace
{
	bool g_bMenusLetterboxed = false;
}

float ScreenDimensions::GetScreenWidth() { return 854; }
float ScreenDimensions::GetScreenHeight() { return 480; }
float ScreenDimensions::GetRawScreenHeight() { return 480; }
bool ScreenDimensions::IsPortraitDisplay() { return false; }
bool ScreenDimensions::PortraitLetterboxMenus() { return false; }
bool ScreenDimensions::AreMenusLetterboxed() { return g_bMenusLetterboxed && IsPortraitDisplay(); }
void ScreenDimensions::SetMenusLetterboxed(bool letterboxed) { g_bMenusLetterboxed = letterboxed; }
