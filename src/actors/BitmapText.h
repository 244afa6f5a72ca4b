#pragma once
// A text actor. Least form: the font path and the shown text.

#include <string>

#include "Actor.h"

class BitmapText : public Actor
{
public:
	void LoadFromFont(const std::string &sFontPath) { m_sFontPath = sFontPath; }
	void SetText(const std::string &sText, const std::string &sAlternateText = "", int iWrapWidthPixels = -1)
	{
		m_sText = sText;
	}
	const std::string &GetText() const { return m_sText; }
	const std::string &GetFontPath() const { return m_sFontPath; }

private:
	std::string m_sFontPath;
	std::string m_sText;
};
