#pragma once
// The renderer interface. Least form: the centering aspect that keeps the
// picture at a theme's fixed aspect with bars, and the operations the main
// routine and the screen manager call.

#include <string>

struct RectI
{
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
};

// A wanted video mode.
struct VideoModeParams
{
	bool windowed = true;
	std::string sDisplayId;
	int width = 854;
	int height = 480;
	int bpp = 32;
	int rate = 60;
	bool vsync = true;
	bool interlaced = false;
	bool bSmoothLines = false;
	bool bTrilinearFiltering = false;
	bool bAnisotropicFiltering = false;
	bool bWindowIsFullscreenBorderless = false;
	std::string sWindowTitle;
	std::string sIconFile;
	bool PAL = false;
	float fDisplayAspectRatio = 16.0f / 9.0f;
};

// The video mode the window really has.
struct ActualVideoModeParams : VideoModeParams
{
	ActualVideoModeParams() = default;
	explicit ActualVideoModeParams(const VideoModeParams &p) : VideoModeParams(p) {}
	int windowWidth = 854;
	int windowHeight = 480;
	std::string sRenderer;
};

class RageDisplay
{
public:
	virtual ~RageDisplay() = default;

	// An empty text on success, else the reason.
	virtual std::string Init(const VideoModeParams &params, bool bAllowUnacceleratedRenderer);
	// The short name of the graphics interface.
	virtual std::string DescribeApi() const { return std::string(); }
	virtual const ActualVideoModeParams &GetActualVideoModeParams() const { return m_ActualParams; }
	// An empty text on success; bNeedReloadTextures tells whether textures must be reloaded.
	virtual std::string ChangeVideoMode(const VideoModeParams &params, bool &bNeedReloadTextures);
	void ChangeCentering(int iTranslateX, int iTranslateY, int iAddWidth, int iAddHeight);
	// False when no frame can be drawn.
	virtual bool BeginFrame() { return false; }
	virtual void EndFrame() {}
	void ResetStats();
	int GetFPS() const { return m_iFPS; }
	void CameraPushMatrix();
	void CameraPopMatrix();
	void LoadMenuPerspective(float fFOVDegrees, float fWidth, float fHeight, float fVanishPointX, float fVanishPointY);
	// Format 0 and 1 lossless, 2 and 3 lossy; false when nothing was written.
	virtual bool SaveScreenshot(const std::string &sPath, int iFormat) { return false; }

	// Rendering from a second thread, in this order.
	virtual void BeginConcurrentRenderingMainThread() {}
	virtual void EndConcurrentRenderingMainThread() {}
	virtual void BeginConcurrentRendering() {}
	virtual void EndConcurrentRendering() {}


	// The aspect (width / height) the picture is kept to; 0 for none.
	void SetCenteringAspect(float aspect) { m_fCenteringAspect = aspect; }
	float GetCenteringAspect() const { return m_fCenteringAspect; }
	// The rectangle of the window, in pixels, that the picture fills.
	virtual RectI GetCenteringRect() const = 0;

protected:
	// The base keeps the wanted mode as the actual one.
	ActualVideoModeParams m_ActualParams;
	int m_iFPS = 0;
	int m_iCameraDepth = 0;

private:
	float m_fCenteringAspect = 0;
};

// Null until the main routine creates the renderer.
extern RageDisplay *DISPLAY;
