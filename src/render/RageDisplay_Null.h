#pragma once
// The renderer that draws nothing: every test and headless run can use it.
// Least form: it keeps the wanted mode as its actual mode and counts frames.

#include "RageDisplay.h"

class RageDisplay_Null : public RageDisplay
{
public:
	RageDisplay_Null();
	~RageDisplay_Null() override;
	std::string DescribeApi() const override { return "Null"; }
	bool BeginFrame() override;
	void EndFrame() override;
	bool SaveScreenshot(const std::string &sPath, int iFormat) override;
	RectI GetCenteringRect() const override;

	int GetFramesDrawn() const { return m_iFramesDrawn; }

private:
	int m_iFramesDrawn = 0;
};
