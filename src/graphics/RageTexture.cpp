#include "RageTexture.h"

void RageTexture::BuildFrameRects()
{
	m_iFramesAcross = m_iFramesDown = 1;
	m_FrameRects.clear();
	FrameRect r;
	if (m_iTextureWidth > 0 && m_iTextureHeight > 0)
	{
		r.right = static_cast<float>(m_iImageWidth) / static_cast<float>(m_iTextureWidth);
		r.bottom = static_cast<float>(m_iImageHeight) / static_cast<float>(m_iTextureHeight);
	}
	m_FrameRects.push_back(r);
}
