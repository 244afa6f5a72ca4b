#pragma once
// The renderer interface. Least form: the centering aspect that keeps the
// picture at a theme's fixed aspect with bars.

struct RectI
{
	int left = 0;
	int top = 0;
	int right = 0;
	int bottom = 0;
};

class RageDisplay
{
public:
	virtual ~RageDisplay() = default;

	// The aspect (width / height) the picture is kept to; 0 for none.
	void SetCenteringAspect(float aspect) { m_fCenteringAspect = aspect; }
	float GetCenteringAspect() const { return m_fCenteringAspect; }
	// The rectangle of the window, in pixels, that the picture fills.
	virtual RectI GetCenteringRect() const = 0;

private:
	float m_fCenteringAspect = 0;
};

// Null until the main routine creates the renderer.
extern RageDisplay *DISPLAY;
