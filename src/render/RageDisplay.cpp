#include "RageDisplay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ArchHooks.h"
#include "EnumHelper.h"
#include "LocalizedString.h"
#include "LuaBinding.h"
#include "LuaManager.h"
#include "ModelMesh.h"
#include "Preference.h"
#include "RageCompiledGeometry.h"
#include "RageException.h"
#include "RageFile.h"
#include "RageLog.h"
#include "RageShader.h"
#include "RageSurface.h"
#include "RageSurfaceUtils_Save.h"
#include "RageSurfaceUtils_Zoom.h"
#include "RageTimer.h"
#include "RageUtil.h"

RageDisplay *DISPLAY = nullptr;

static Preference<bool> g_bLogFPS("LogFPS", false);
static Preference<float> g_fFrameLimitPercent("FrameLimitPercent", 0.0f);
static Preference<bool> g_bDepthLayers("DepthLayers", true);

static const char *RagePixelFormatNames[] = {
	"RGBA8", "BGRA8", "RGBA4", "RGB5A1", "RGB5", "RGB8", "PAL", "BGR8", "A1BGR5", "X1RGB5",
};
XToString(RagePixelFormat);

const PixelFormatDesc &GetStandardPixelFormatDesc(RagePixelFormat pf)
{
	static const PixelFormatDesc table[NUM_RagePixelFormat] = {
		{32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
		{32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
		{16, {0xF000, 0x0F00, 0x00F0, 0x000F}},
		{16, {0xF800, 0x07C0, 0x003E, 0x0001}},
		{16, {0xF800, 0x07C0, 0x003E, 0x0000}},
		{24, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}},
		{8, {0, 0, 0, 0}},
		{24, {0x0000FF, 0x00FF00, 0xFF0000, 0x000000}},
		{16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
		{16, {0x7C00, 0x03E0, 0x001F, 0x0000}},
	};
	ASSERT(pf >= 0 && pf < NUM_RagePixelFormat);
	return table[pf];
}

// ---------------------------------------------------------------- clock

namespace
{
	std::function<int64_t()> g_Clock;
	std::function<void(int)> g_Sleep;

	int64_t NowMicroseconds()
	{
		if (g_Clock)
			return g_Clock();
		return static_cast<int64_t>(GetMicrosecondsSinceStart());
	}

	void SleepMicroseconds(int us)
	{
		if (g_Sleep)
			g_Sleep(us);
		else
			std::this_thread::sleep_for(std::chrono::microseconds(us));
	}
}

void RageDisplay::SetClock(std::function<int64_t()> clock)
{
	g_Clock = std::move(clock);
}

void RageDisplay::SetSleep(std::function<void(int)> sleep)
{
	g_Sleep = std::move(sleep);
}

// ---------------------------------------------------------------- matrix stacks

namespace
{
	// first × second: `first` applies to vertices before `second`.
	Matrix4 Mul(const Matrix4 &first, const Matrix4 &second)
	{
		Matrix4 out;
		MultiplyMatrix4(out, second, first);
		return out;
	}

	Matrix4 Identity()
	{
		Matrix4 m;
		MatrixIdentity(m);
		return m;
	}

	// Deeper than this the theme is probably nesting too far; the stack
	// still grows so pushes and pops stay balanced.
	constexpr size_t STACK_WARN_DEPTH = 100;

	class MatrixStack
	{
	public:
		explicit MatrixStack(const char *sName) : m_sName(sName) { Reset(); }

		void Reset()
		{
			m_Stack.assign(1, Identity());
		}
		void Push()
		{
			if (m_Stack.size() + 1 >= STACK_WARN_DEPTH && !m_bWarned)
			{
				m_bWarned = true;
				if (LOG != nullptr)
					LOG->LogWarning("The %s matrix stack is %zu entries deep; actors are nested too deeply",
					                m_sName, m_Stack.size() + 1);
			}
			m_Stack.push_back(m_Stack.back());
		}
		void Pop()
		{
			if (m_Stack.size() <= 1)
				FAIL_M("Assertion 'stack.size() > 0' failed");
			m_Stack.pop_back();
		}
		Matrix4 &Top() { return m_Stack.back(); }
		size_t Size() const { return m_Stack.size(); }

	private:
		const char *m_sName;
		std::vector<Matrix4> m_Stack;
		bool m_bWarned = false;
	};

	MatrixStack g_ProjectionStack("projection");
	MatrixStack g_ViewStack("view");
	MatrixStack g_WorldStack("world");
	MatrixStack g_TextureStack("texture");

	struct Centering
	{
		int translateX = 0, translateY = 0, addWidth = 0, addHeight = 0;
	};
	std::vector<Centering> g_CenteringStack(1, Centering());
	bool g_bCenteringWarned = false;
	Matrix4 g_CenteringMatrix = Identity();
	float g_fCenteringAspect = 0;
}

size_t RageDisplay::GetWorldStackDepth() const { return g_WorldStack.Size(); }
size_t RageDisplay::GetTextureStackDepth() const { return g_TextureStack.Size(); }
size_t RageDisplay::GetProjectionStackDepth() const { return g_ProjectionStack.Size(); }
size_t RageDisplay::GetViewStackDepth() const { return g_ViewStack.Size(); }

void RageDisplay::PushMatrix() { g_WorldStack.Push(); }
void RageDisplay::PopMatrix() { g_WorldStack.Pop(); }

void RageDisplay::Translate(float x, float y, float z)
{
	Matrix4 m;
	MatrixTranslation(m, x, y, z);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::TranslateWorld(float x, float y, float z)
{
	Matrix4 m;
	MatrixTranslation(m, x, y, z);
	g_WorldStack.Top() = Mul(g_WorldStack.Top(), m);
}

void RageDisplay::Scale(float x, float y, float z)
{
	Matrix4 m;
	MatrixScaling(m, x, y, z);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::RotateX(float deg)
{
	Matrix4 m;
	MatrixRotationX(m, deg);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::RotateY(float deg)
{
	Matrix4 m;
	MatrixRotationY(m, deg);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::RotateZ(float deg)
{
	Matrix4 m;
	MatrixRotationZ(m, deg);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::SkewX(float fAmount)
{
	Matrix4 m;
	MatrixSkewX(m, fAmount);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::SkewY(float fAmount)
{
	Matrix4 m;
	MatrixSkewY(m, fAmount);
	g_WorldStack.Top() = Mul(m, g_WorldStack.Top());
}

void RageDisplay::PreMultMatrix(const Matrix4 &m) { g_WorldStack.Top() = Mul(m, g_WorldStack.Top()); }
void RageDisplay::PostMultMatrix(const Matrix4 &m) { g_WorldStack.Top() = Mul(g_WorldStack.Top(), m); }
void RageDisplay::LoadIdentity() { g_WorldStack.Top() = Identity(); }

void RageDisplay::PushTextureMatrix() { g_TextureStack.Push(); }
void RageDisplay::PopTextureMatrix() { g_TextureStack.Pop(); }

void RageDisplay::TextureTranslate(float x, float y)
{
	Matrix4 m;
	MatrixTranslation(m, x, y, 0);
	g_TextureStack.Top() = Mul(m, g_TextureStack.Top());
}

void RageDisplay::CameraPushMatrix()
{
	g_ProjectionStack.Push();
	g_ViewStack.Push();
}

void RageDisplay::CameraPopMatrix()
{
	g_ProjectionStack.Pop();
	g_ViewStack.Pop();
}

void RageDisplay::LoadMenuPerspective(float fov, float width, float height, float vx, float vy)
{
	if (fov == 0)
	{
		g_ProjectionStack.Top() = GetOrthoMatrix(0, width, height, 0, -1000, 1000);
		g_ViewStack.Top() = Identity();
		return;
	}

	float t;
	if (fov > 179.9f)
		t = 1145.8853f;
	else if (fov < 0.1f)
		t = 0.0008726649f;
	else
		t = std::tan(fov / 2 * static_cast<float>(M_PI) / 180.0f);
	const float hw = width / 2, hh = height / 2;
	const float d = hw / t;
	const float ox = hw - vx, oy = hh - vy;
	g_ProjectionStack.Top() = GetFrustumMatrix((ox - hw) / d, (ox + hw) / d, (oy + hh) / d, (oy - hh) / d, 1, d + 1000);
	g_ViewStack.Top() = MatrixLookAt(Vector3(vx, vy, d), Vector3(vx, vy, 0), Vector3(0, 1, 0));
}

void RageDisplay::LoadLookAt(float fFOV, const Vector3 &Eye, const Vector3 &At, const Vector3 &Up, float fNear, float fFar)
{
	const float y = fNear * std::tan(fFOV / 2 * static_cast<float>(M_PI) / 180.0f);
	const float x = y * GetActualVideoModeParams().fDisplayAspectRatio;
	Matrix4 flip;
	MatrixScaling(flip, 1, -1, 1);
	g_ProjectionStack.Top() = Mul(GetFrustumMatrix(-x, x, -y, y, fNear, fFar), flip);
	g_ViewStack.Top() = MatrixLookAt(Eye, At, Up);
}

Matrix4 RageDisplay::GetPerspectiveMatrix(float fovy, float aspect, float zNear, float zFar)
{
	const float ymax = zNear * std::tan(fovy * static_cast<float>(M_PI) / 360.0f);
	const float ymin = -ymax;
	return GetFrustumMatrix(ymin * aspect, ymax * aspect, ymin, ymax, zNear, zFar);
}

Matrix4 RageDisplay::GetOrthoMatrix(float l, float r, float b, float t, float zn, float zf)
{
	return Matrix4(2 / (r - l), 0, 0, 0,
	               0, 2 / (t - b), 0, 0,
	               0, 0, -2 / (zf - zn), 0,
	               -(r + l) / (r - l), -(t + b) / (t - b), -(zf + zn) / (zf - zn), 1);
}

Matrix4 RageDisplay::GetFrustumMatrix(float l, float r, float b, float t, float zn, float zf)
{
	return Matrix4(2 * zn / (r - l), 0, 0, 0,
	               0, 2 * zn / (t - b), 0, 0,
	               (r + l) / (r - l), (t + b) / (t - b), -(zf + zn) / (zf - zn), -1,
	               0, 0, -2 * zf * zn / (zf - zn), 0);
}

void RageDisplay::ChangeCentering(int trans_x, int trans_y, int add_width, int add_height)
{
	g_CenteringStack.back() = Centering{trans_x, trans_y, add_width, add_height};
	UpdateCentering();
}

void RageDisplay::CenteringPushMatrix()
{
	if (g_CenteringStack.size() + 1 >= STACK_WARN_DEPTH && !g_bCenteringWarned)
	{
		g_bCenteringWarned = true;
		if (LOG != nullptr)
			LOG->LogWarning("The centering stack is %zu entries deep", g_CenteringStack.size() + 1);
	}
	g_CenteringStack.push_back(g_CenteringStack.back());
}

void RageDisplay::CenteringPopMatrix()
{
	if (g_CenteringStack.size() <= 1)
		FAIL_M("Assertion 'g_CenteringStack.size() > 0' failed");
	g_CenteringStack.pop_back();
	UpdateCentering();
}

void RageDisplay::UpdateCentering()
{
	const Centering &c = g_CenteringStack.back();
	const ActualVideoModeParams p = GetActualVideoModeParams();
	const float W = static_cast<float>(std::max(1, p.windowWidth));
	const float H = static_cast<float>(std::max(1, p.windowHeight));
	Matrix4 scale, translate;
	MatrixScaling(scale, 1 + c.addWidth / W, 1 + c.addHeight / H, 1);
	MatrixTranslation(translate, 2 * c.translateX / W, -2 * c.translateY / H, 0);
	g_CenteringMatrix = Mul(scale, translate);
}

void RageDisplay::ResolutionChanged()
{
	UpdateCentering();
}

void RageDisplay::SetCenteringAspect(float aspect) { g_fCenteringAspect = aspect; }
float RageDisplay::GetCenteringAspect() const { return g_fCenteringAspect; }

RectI RageDisplay::GetCenteringRect() const
{
	const ActualVideoModeParams p = GetActualVideoModeParams();
	const int W = std::max(1, p.windowWidth);
	const int H = std::max(1, p.windowHeight);
	const float a = g_fCenteringAspect;
	if (a <= 0)
		return RectI{0, 0, W, H};
	if (a < static_cast<float>(W) / H)
	{
		const int c = static_cast<int>(std::lrint(a * H));
		const int left = (W - c) / 2;
		return RectI{left, 0, left + c, H};
	}
	const int c = static_cast<int>(std::lrint(W / a));
	const int top = (H - c) / 2;
	return RectI{0, top, W, top + c};
}

const Matrix4 *RageDisplay::GetCentering() const { return &g_CenteringMatrix; }
const Matrix4 *RageDisplay::GetProjectionTop() const { return &g_ProjectionStack.Top(); }
const Matrix4 *RageDisplay::GetViewTop() const { return &g_ViewStack.Top(); }
const Matrix4 *RageDisplay::GetWorldTop() const { return &g_WorldStack.Top(); }
const Matrix4 *RageDisplay::GetTextureTop() const { return &g_TextureStack.Top(); }

// ---------------------------------------------------------------- statistics

namespace
{
	// The current one-second period.
	int g_iFramesRenderedSinceLastCheck = 0;
	int g_iVertsRenderedSinceLastCheck = 0;
	int g_iDrawsSinceLastCheck = 0;
	int g_iFramesRenderedSinceLastReset = 0;
	int g_iNumChecksSinceLastReset = 0;
	int64_t g_PeriodStart = 0;
	int g_iFPS = 0, g_iVPF = 0, g_iCFPS = 0, g_iDPF = 0;

	// The current frame, handed to frame pacing.
	RendererFrameCounters g_Frame;
	std::atomic<int64_t> g_UploadMicroseconds{0};
	thread_local int g_iUploadTimingDepth = 0;
	thread_local int64_t g_UploadTimingStart = 0;

	bool g_bFrameLimitTimerSet = false;
	int64_t g_FrameLimitTimer = 0;

	// Seconds since `timer`, which moves to now.
	double TakeElapsed(int64_t &timer)
	{
		const int64_t now = NowMicroseconds();
		const double e = (now - timer) / 1000000.0;
		timer = now;
		return e;
	}
}

int RageDisplay::GetFPS() const { return g_iFPS; }
int RageDisplay::GetVPF() const { return g_iVPF; }
int RageDisplay::GetCumFPS() const { return g_iCFPS; }
int RageDisplay::GetDPF() const { return g_iDPF; }

void RageDisplay::ResetStats()
{
	g_iFPS = g_iVPF = g_iDPF = 0;
	g_iFramesRenderedSinceLastCheck = g_iFramesRenderedSinceLastReset = 0;
	g_iNumChecksSinceLastReset = 0;
	g_iVertsRenderedSinceLastCheck = g_iDrawsSinceLastCheck = 0;
	g_PeriodStart = NowMicroseconds();
}

void RageDisplay::ProcessStatsOnFlip()
{
	++g_iFramesRenderedSinceLastCheck;
	++g_iFramesRenderedSinceLastReset;

	if (NowMicroseconds() - g_PeriodStart < 1000000)
		return;

	const double e = TakeElapsed(g_PeriodStart);
	++g_iNumChecksSinceLastReset;
	g_iFPS = static_cast<int>(std::lrint(g_iFramesRenderedSinceLastCheck / e));
	g_iCFPS = static_cast<int>(std::lrint((g_iFramesRenderedSinceLastReset / g_iNumChecksSinceLastReset) / e));
	g_iVPF = g_iVertsRenderedSinceLastCheck / g_iFramesRenderedSinceLastCheck;
	g_iDPF = g_iDrawsSinceLastCheck / g_iFramesRenderedSinceLastCheck;
	g_iFramesRenderedSinceLastCheck = g_iVertsRenderedSinceLastCheck = g_iDrawsSinceLastCheck = 0;

	if (g_bLogFPS.Get() && LOG != nullptr)
	{
		std::string sStats = GetStats();
		size_t pos;
		while ((pos = sStats.find('\n')) != std::string::npos)
			sStats.replace(pos, 1, ", ");
		LOG->LogTrace("%s", sStats.c_str());
	}
}

std::string RageDisplay::GetStats() const
{
	std::string s;
	if (g_iFPS == 0)
		s = "-- FPS\n-- av FPS\n-- VPF";
	else
		s = FormatString("%i FPS\n%i av FPS\n%i VPF\n%i DPF", g_iFPS, g_iCFPS, g_iVPF, g_iDPF);
	return s + "\n" + GetApiDescription();
}

void RageDisplay::StatsAddVerts(int iNumVertsRendered)
{
	g_iVertsRenderedSinceLastCheck += iNumVertsRendered;
	g_Frame.vertices += iNumVertsRendered;
	++g_iDrawsSinceLastCheck;
	++g_Frame.drawCalls;
	if (m_bZWriteEnabled)
		m_bDepthDirty = true;
}

void RageDisplay::CountTextureUpload()
{
	++g_Frame.textureUploads;
}

void RageDisplay::BeginUploadTiming()
{
	if (g_iUploadTimingDepth++ == 0)
		g_UploadTimingStart = NowMicroseconds();
}

void RageDisplay::EndUploadTiming()
{
	if (g_iUploadTimingDepth == 0)
		return;
	if (--g_iUploadTimingDepth == 0)
		g_UploadMicroseconds.fetch_add(NowMicroseconds() - g_UploadTimingStart);
}

// ---------------------------------------------------------------- frame

RageDisplay::RageDisplay()
{
	g_ProjectionStack.Reset();
	g_ViewStack.Reset();
	g_WorldStack.Reset();
	g_TextureStack.Reset();
	g_CenteringMatrix = Identity();

	if (LUA != nullptr)
	{
		lua_State *L = LUA->Get();
		PushSelf(L);
		lua_setglobal(L, "DISPLAY");
		LUA->Release(L);
	}
}

RageDisplay::~RageDisplay()
{
	if (LUA != nullptr)
		LUA->UnsetGlobal("DISPLAY");
}

bool RageDisplay::BeginFrame()
{
	FramePacing::MarkDrawStart();
	m_bDepthDirty = true;
	m_bDepthLayerChanged = false;
	m_iDepthLayer = -1;
	SetDefaultRenderStates();
	return true;
}

void RageDisplay::EndFrame()
{
	ProcessStatsOnFlip();
}

void RageDisplay::BeginConcurrentRendering()
{
	SetDefaultRenderStates();
}

void RageDisplay::SetDefaultRenderStates()
{
	SetLighting(false);
	SetCullMode(CullMode_None);
	m_bZWriteEnabled = false;
	SetZWriteInternal(false);
	SetZTestMode(ZTestMode_Off);
	SetAlphaTest(true);
	SetBlendMode(BlendMode_Normal);
	SetTextureFiltering(0, true);
	m_fZBias = 0;
	ApplyDepthRange();
	g_ProjectionStack.Top() = GetOrthoMatrix(0, 640, 480, 0, -1000, 1000);
	g_ViewStack.Top() = Identity();
}

void RageDisplay::FrameLimitBeforeVsync()
{
	FramePacing::MarkDrawEnd();

	int iWait = 0;
	const ActualVideoModeParams p = GetActualVideoModeParams();
	const float fPercent = g_fFrameLimitPercent.Get();
	if (!p.vsync && p.rate > 0 && fPercent > 0 && g_bFrameLimitTimerSet)
	{
		const double fElapsed = TakeElapsed(g_FrameLimitTimer);
		iWait = static_cast<int>((fPercent / p.rate - fElapsed) * 1000000);
	}

	const bool bFocus = HOOKS == nullptr || HOOKS->AppHasFocus();
	if (!bFocus)
		iWait = std::max(iWait, 10000);
	if (iWait > 0)
		SleepMicroseconds(iWait);
}

void RageDisplay::RecordFrameCounters()
{
	g_FrameLimitTimer = NowMicroseconds();
	g_bFrameLimitTimerSet = true;
	RendererFrameCounters c = g_Frame;
	c.uploadMs = static_cast<float>(g_UploadMicroseconds.exchange(0) / 1000.0);
	FramePacing::EndFrame(c);
	g_Frame = RendererFrameCounters();
}

// ---------------------------------------------------------------- video mode

// Made at its first use, so that it is looked up only once a mode failed.
static std::string SetVideoModeFailed(const std::vector<std::string> &errors)
{
	static const LocalizedString SETVIDEOMODE_FAILED("RageDisplay", "SetVideoMode failed:");
	return SETVIDEOMODE_FAILED.GetValue() + " " + JoinStrings(";", errors);
}

std::string RageDisplay::SetVideoMode(VideoModeParams p, bool &bNeedReloadTextures)
{
	std::vector<std::string> vs;

	std::string err = TryVideoMode(p, bNeedReloadTextures);
	if (err.empty())
		return err;
	if (LOG != nullptr)
		LOG->LogTrace("TryVideoMode failed: %s", err.c_str());
	vs.push_back(err);

	for (int bpp : {16, 32})
	{
		p.bpp = bpp;
		err = TryVideoMode(p, bNeedReloadTextures);
		if (err.empty())
			return err;
		vs.push_back(err);
	}

	DisplaySpecs specs;
	GetDisplaySpecs(specs);
	if (specs.empty())
	{
		vs.push_back("No display resolutions");
		return SetVideoModeFailed(vs);
	}

	const DisplaySpec *chosen = &*specs.begin();
	for (const DisplaySpec &spec : specs)
	{
		if (spec.currentMode() == nullptr)
			continue;
		chosen = &spec;
		if (spec.id() == p.displayId)
			break;
	}

	const DisplayMode *mode = chosen->currentMode();
	if (mode == nullptr && !chosen->supportedModes().empty())
		mode = &*chosen->supportedModes().begin();
	if (mode == nullptr)
	{
		vs.push_back("No display resolutions");
		return SetVideoModeFailed(vs);
	}

	p.displayId = chosen->id();
	p.width = static_cast<int>(mode->width);
	p.height = static_cast<int>(mode->height);
	p.rate = static_cast<int>(std::lround(mode->refreshRate));
	err = TryVideoMode(p, bNeedReloadTextures);
	if (err.empty())
		return err;
	vs.push_back(err);
	return SetVideoModeFailed(vs);
}

// ---------------------------------------------------------------- depth

void RageDisplay::SetZWrite(bool b)
{
	m_bZWriteEnabled = b;
	SetZWriteInternal(b);
}

void RageDisplay::SetZBias(float f)
{
	m_fZBias = f;
	ApplyDepthRange();
}

void RageDisplay::ApplyDepthRange()
{
	float fNear = 0.05f - 0.05f * m_fZBias;
	float fFar = 1.0f - 0.050000012f * m_fZBias;
	if (m_iDepthLayer >= 0)
	{
		const float top = 1.0f - m_iDepthLayer * 0.0625f;
		const float bottom = top - 0.0625f;
		fNear = fNear * (top - bottom) + bottom;
		fFar = fFar * (top - bottom) + bottom;
	}
	SetDepthRange(fNear, fFar);
}

void RageDisplay::SetDepthLayer(int iLayer)
{
	m_iDepthLayer = iLayer;
	ApplyDepthRange();
}

void RageDisplay::RequestZClear()
{
	if (!m_bDepthDirty)
	{
		++g_Frame.depthClearsSkipped;
		return;
	}
	if (!g_bDepthLayers.Get())
	{
		ClearZBufferNow();
		return;
	}
	if (m_iDepthLayer >= 0 && m_iDepthLayer < 15)
	{
		m_bDepthDirty = false;
		m_bDepthLayerChanged = true;
		++g_Frame.depthLayers;
		SetDepthLayer(m_iDepthLayer + 1);
		return;
	}
	ClearZBufferNow();
	SetDepthLayer(0);
}

void RageDisplay::ClearZBufferNow()
{
	if (!m_bDepthDirty && !m_bDepthLayerChanged)
	{
		++g_Frame.depthClearsSkipped;
		return;
	}
	ClearZBufferInternal();
	m_bDepthDirty = false;
	++g_Frame.depthClears;
	m_bDepthLayerChanged = false;
	if (m_iDepthLayer >= 0)
		SetDepthLayer(-1);
}

void RageDisplay::ResetDepthLayers()
{
	m_bDepthDirty = true;
	if (m_iDepthLayer >= 0)
		SetDepthLayer(-1);
}

void RageDisplay::EndDepthLayers()
{
	if (m_iDepthLayer >= 0)
		ClearZBufferNow();
}

void RageDisplay::SetShader(RageShader *pShader)
{
	if (!SupportsShaders())
		pShader = nullptr;
	if (pShader == m_pShader)
		return;
	m_pShader = pShader;
	ShaderChanged(pShader);
}

// ---------------------------------------------------------------- drawing

void RageDisplay::DrawQuads(const SpriteVertex v[], int iNumVerts)
{
	ASSERT((iNumVerts % 4) == 0);
	if (iNumVerts == 0)
		return;
	DrawQuadsInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawQuadStrip(const SpriteVertex v[], int iNumVerts)
{
	ASSERT((iNumVerts % 2) == 0);
	if (iNumVerts < 4)
		return;
	DrawQuadStripInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawFan(const SpriteVertex v[], int iNumVerts)
{
	ASSERT(iNumVerts >= 3);
	DrawFanInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawStrip(const SpriteVertex v[], int iNumVerts)
{
	ASSERT(iNumVerts >= 3);
	DrawStripInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawTriangles(const SpriteVertex v[], int iNumVerts)
{
	if (iNumVerts == 0)
		return;
	ASSERT(iNumVerts >= 3);
	DrawTrianglesInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawSymmetricQuadStrip(const SpriteVertex v[], int iNumVerts)
{
	ASSERT(iNumVerts >= 3);
	if (iNumVerts < 6)
		return;
	DrawSymmetricQuadStripInternal(v, iNumVerts);
	StatsAddVerts(iNumVerts);
}

void RageDisplay::DrawCompiledGeometry(const RageCompiledGeometry *p, int iMeshIndex, const std::vector<ModelMesh> &vMeshes)
{
	DrawCompiledGeometryInternal(p, iMeshIndex);
	StatsAddVerts(static_cast<int>(vMeshes[iMeshIndex].Triangles.size()));
}

void RageDisplay::DrawLineStrip(const SpriteVertex v[], int iNumVerts, float LineWidth)
{
	ASSERT(iNumVerts >= 2);
	DrawLineStripInternal(v, iNumVerts, LineWidth);
}

void RageDisplay::DrawCircle(const SpriteVertex &v, float radius)
{
	DrawCircleInternal(v, radius);
}

void RageDisplay::DrawPolyLine(const SpriteVertex &p1, const SpriteVertex &p2, float LineWidth)
{
	const float dx = p2.p.x - p1.p.x, dy = p2.p.y - p1.p.y;
	const float len = std::sqrt(dx * dx + dy * dy);
	if (len == 0)
		return;
	const float nx = dy * LineWidth / (2 * len), ny = -dx * LineWidth / (2 * len);

	SpriteVertex v[4] = {p1, p1, p2, p2};
	v[0].p.x = p1.p.x + nx;
	v[0].p.y = p1.p.y + ny;
	v[1].p.x = p1.p.x - nx;
	v[1].p.y = p1.p.y - ny;
	v[2].p.x = p2.p.x - nx;
	v[2].p.y = p2.p.y - ny;
	v[3].p.x = p2.p.x + nx;
	v[3].p.y = p2.p.y + ny;
	DrawQuadsInternal(v, 4);
	StatsAddVerts(4);
}

void RageDisplay::DrawLineStripInternal(const SpriteVertex v[], int iNumVerts, float LineWidth)
{
	ASSERT(iNumVerts >= 2);
	for (int i = 0; i < iNumVerts - 1; ++i)
		DrawPolyLine(v[i], v[i + 1], LineWidth);
	for (int i = 0; i < iNumVerts; ++i)
		DrawCircleInternal(v[i], LineWidth / 2);
}

void RageDisplay::DrawCircleInternal(const SpriteVertex &p, float radius)
{
	constexpr int iSubdivisions = 32;
	SpriteVertex v[iSubdivisions + 2];
	v[0] = p;
	for (int i = 0; i < iSubdivisions + 1; ++i)
	{
		const float fRotation = static_cast<float>(i) / iSubdivisions * 2 * static_cast<float>(M_PI);
		v[i + 1] = p;
		v[i + 1].p.x = p.p.x + std::cos(fRotation) * radius;
		v[i + 1].p.y = p.p.y - std::sin(fRotation) * radius;
	}
	DrawFanInternal(v, iSubdivisions + 2);
	StatsAddVerts(iSubdivisions + 2);
}

// ---------------------------------------------------------------- pixel formats

RagePixelFormat RageDisplay::FindPixelFormat(int bpp, unsigned Rmask, unsigned Gmask, unsigned Bmask, unsigned Amask,
                                             bool bRealtime)
{
	const PixelFormatDesc wanted{bpp, {Rmask, Gmask, Bmask, Amask}};
	for (int i = 0; i < NUM_RagePixelFormat; ++i)
	{
		const auto pf = static_cast<RagePixelFormat>(i);
		const PixelFormatDesc *pfd = GetPixelFormatDesc(pf);
		if (pfd->bpp != wanted.bpp || !std::equal(pfd->masks, pfd->masks + 4, wanted.masks))
			continue;
		if (!SupportsTextureFormat(pf, bRealtime))
			continue;
		return pf;
	}
	return RagePixelFormat_Invalid;
}

RageSurface *RageDisplay::CreateSurfaceFromPixfmt(RagePixelFormat pixfmt, void *pixels, int width, int height, int pitch)
{
	const PixelFormatDesc *tpf = GetPixelFormatDesc(pixfmt);
	return CreateSurfaceFrom(width, height, tpf->bpp, tpf->masks[0], tpf->masks[1], tpf->masks[2], tpf->masks[3],
	                         static_cast<uint8_t *>(pixels), static_cast<uint32_t>(pitch));
}

// ---------------------------------------------------------------- screenshots

bool RageDisplay::SaveScreenshot(const std::string &sPath, GraphicsFileFormat format)
{
	RageSurface *surface = CreateScreenshot();
	if (surface == nullptr)
	{
		if (LOG != nullptr)
			LOG->LogWarning("SaveScreenshot: failed to create a screenshot surface");
		return false;
	}

	if (format == SAVE_LOSSY_LOW_QUAL || format == SAVE_LOSSY_HIGH_QUAL)
	{
		// Without a known display aspect (the null renderer before its first
		// mode change) the picture keeps its own.
		float fAspect = GetActualVideoModeParams().fDisplayAspectRatio;
		if (fAspect <= 0)
			fAspect = static_cast<float>(surface->w) / std::max(1, surface->h);
		const int iWidth = std::max(1, static_cast<int>(std::ceil(480 * fAspect)));
		RageSurfaceUtils::Zoom(surface, iWidth, 480);
	}

	RageFile out;
	if (!out.Open(sPath, ModeWrite))
	{
		if (LOG != nullptr)
			LOG->LogWarning("SaveScreenshot: Failed to open %s for writing: %s", sPath.c_str(), out.GetError().c_str());
		delete surface;
		return false;
	}

	std::string sError;
	bool bSuccess = false;
	switch (format)
	{
	case SAVE_LOSSLESS:
		bSuccess = RageSurfaceUtils::SaveBMP(surface, out, sError);
		break;
	case SAVE_LOSSLESS_SENSIBLE:
		bSuccess = RageSurfaceUtils::SavePNG(surface, out, sError);
		break;
	case SAVE_LOSSY_LOW_QUAL:
		bSuccess = RageSurfaceUtils::SaveJPEG(surface, out, false);
		break;
	case SAVE_LOSSY_HIGH_QUAL:
		bSuccess = RageSurfaceUtils::SaveJPEG(surface, out, true);
		break;
	default:
		if (LOG != nullptr)
			LOG->LogWarning("SaveScreenshot: Invalid graphics file format requested %d", static_cast<int>(format));
		bSuccess = false;
		break;
	}
	if (bSuccess)
		bSuccess = out.Close();
	else
		out.Discard();

	delete surface;
	if (!bSuccess)
	{
		if (sError.empty())
			sError = out.GetError();
		if (LOG != nullptr)
			LOG->LogWarning("SaveScreenshot: Failed to save screenshot to %s: %s", sPath.c_str(), sError.c_str());
	}
	return bSuccess;
}

// ---------------------------------------------------------------- Lua

void RageDisplay::PushSelf(lua_State *L)
{
	Luna<RageDisplay>::PushObject(L, this);
}

static void RegisterRefreshDefault(lua_State *L)
{
	lua_pushinteger(L, REFRESH_DEFAULT);
	lua_setglobal(L, "REFRESH_DEFAULT");
}
REGISTER_WITH_LUA_FUNCTION(RegisterRefreshDefault);

// After the classes are registered: a rebuilt Lua state gets the display back.
static void RegisterDisplayGlobal(lua_State *L)
{
	if (DISPLAY == nullptr)
		return;
	DISPLAY->PushSelf(L);
	lua_setglobal(L, "DISPLAY");
}
static const struct RegisterDisplayGlobalLate
{
	RegisterDisplayGlobalLate() { LuaManager::AddLateRegisterFunction(RegisterDisplayGlobal); }
} g_RegisterDisplayGlobalLate;

class LunaRageDisplay : public Luna<RageDisplay>
{
public:
	static int GetDisplayWidth(RageDisplay *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetActualVideoModeParams().width);
		return 1;
	}
	static int GetDisplayHeight(RageDisplay *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetActualVideoModeParams().height);
		return 1;
	}
	static int GetFPS(RageDisplay *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetFPS());
		return 1;
	}
	static int GetVPF(RageDisplay *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetVPF());
		return 1;
	}
	static int GetCumFPS(RageDisplay *p, lua_State *L)
	{
		lua_pushnumber(L, p->GetCumFPS());
		return 1;
	}
	static int GetDisplaySpecs(RageDisplay *p, lua_State *L)
	{
		DisplaySpecs specs;
		p->GetDisplaySpecs(specs);
		PushDisplaySpecs(L, specs);
		return 1;
	}
	static int SupportsRenderToTexture(RageDisplay *p, lua_State *L)
	{
		lua_pushboolean(L, p->SupportsRenderToTexture());
		return 1;
	}
	static int SupportsFullscreenBorderlessWindow(RageDisplay *p, lua_State *L)
	{
		lua_pushboolean(L, p->SupportsFullscreenBorderlessWindow());
		return 1;
	}
	static int SupportsShaders(RageDisplay *p, lua_State *L)
	{
		lua_pushboolean(L, p->SupportsShaders());
		return 1;
	}
	static int LoadShader(RageDisplay *, lua_State *L)
	{
		const std::string sPath = luaL_checkstring(L, 1);
		std::string sError;
		RageShader *pShader = RageShader::Load(sPath, sError);
		if (pShader != nullptr)
		{
			pShader->PushSelf(L);
			return 1;
		}
		lua_pushnil(L);
		LuaPushString(L, sError);
		return 2;
	}

	LunaRageDisplay() : Luna<RageDisplay>("RageDisplay")
	{
		ADD_METHOD(GetDisplayWidth);
		ADD_METHOD(GetDisplayHeight);
		ADD_METHOD(GetFPS);
		ADD_METHOD(GetVPF);
		ADD_METHOD(GetCumFPS);
		ADD_METHOD(GetDisplaySpecs);
		ADD_METHOD(SupportsRenderToTexture);
		ADD_METHOD(SupportsFullscreenBorderlessWindow);
		ADD_METHOD(SupportsShaders);
		ADD_METHOD(LoadShader);
	}
};
LUA_REGISTER_CLASS(RageDisplay)
