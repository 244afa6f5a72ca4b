#include "SoftKeyboard.h"

namespace
{
	std::mutex g_Lock;
	bool g_bShown = false;
	float g_fCoveredFraction = 0;
	std::vector<SoftKeyboard::Edit> g_Edits;
}

void SoftKeyboard::SetShown(bool bShown)
{
	std::lock_guard<std::mutex> lock(g_Lock);
	if (bShown && g_bShown)
		return;
	g_Edits.clear();
	g_bShown = bShown;
	if (!bShown)
		g_fCoveredFraction = 0;
}

bool SoftKeyboard::IsShown()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	return g_bShown;
}

float SoftKeyboard::GetCoveredFraction()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	return g_bShown ? g_fCoveredFraction : 0;
}

void SoftKeyboard::SetCoveredFraction(float fFraction)
{
	std::lock_guard<std::mutex> lock(g_Lock);
	g_fCoveredFraction = fFraction;
}

std::vector<SoftKeyboard::Edit> SoftKeyboard::TakeEdits()
{
	std::lock_guard<std::mutex> lock(g_Lock);
	std::vector<Edit> out;
	out.swap(g_Edits);
	return out;
}

void SoftKeyboard::AddEdit(const Edit &edit)
{
	std::lock_guard<std::mutex> lock(g_Lock);
	g_Edits.push_back(edit);
}
