#include "RageTextureRenderTarget.h"

RageTextureRenderTarget::RageTextureRenderTarget(const RageTextureKey &key, const RenderTargetOptions &options)
	: RageTexture(key), m_Options(options)
{
	Create();
}

RageTextureRenderTarget::~RageTextureRenderTarget()
{
	if (DISPLAY != nullptr)
		DISPLAY->DeleteTexture(m_iTexHandle);
}

void RageTextureRenderTarget::Create()
{
	// A renderer without targets gives 0 and no size; the texture size
	// then keeps its earlier value.
	m_iTexHandle = DISPLAY->CreateRenderTarget(m_Options, m_iTextureWidth, m_iTextureHeight);
	m_iSourceWidth = m_iImageWidth = m_Options.targetWidth;
	m_iSourceHeight = m_iImageHeight = m_Options.targetHeight;
	BuildFrameRects();
}

void RageTextureRenderTarget::Reload()
{
	DISPLAY->DeleteTexture(m_iTexHandle);
	m_iTexHandle = 0;
	Create();
}

void RageTextureRenderTarget::BeginRenderingTo(bool bPreserveTexture)
{
	m_iPreviousRenderTarget = DISPLAY->GetRenderTarget();
	DISPLAY->SetRenderTarget(m_iTexHandle, bPreserveTexture);

	DISPLAY->CenteringPushMatrix();
	DISPLAY->ChangeCentering(0, 0, 0, 0);

	DISPLAY->CameraPushMatrix();
	const float w = static_cast<float>(m_iImageWidth), h = static_cast<float>(m_iImageHeight);
	DISPLAY->LoadMenuPerspective(0, w, h, w * 0.5f, h * 0.5f);

	DISPLAY->PushMatrix();
	DISPLAY->LoadIdentity();
}

void RageTextureRenderTarget::FinishRenderingTo()
{
	DISPLAY->CenteringPopMatrix();
	DISPLAY->CameraPopMatrix();
	DISPLAY->PopMatrix();
	DISPLAY->SetRenderTarget(m_iPreviousRenderTarget, true);
}
