#pragma once
// The scene-graph node: every thing drawn, and every invisible holder of theme
// commands, is an actor. An actor has a current tween state with a queue of
// tweens moving it, commands run on messages, render states, its own Lua
// table with a "ctx" table inherited from its parent's, and links into the
// actor tree.

#include <map>
#include <string>
#include <vector>

#include "AutoPtrCopyOnWrite.h"
#include "LuaReference.h"
#include "MessageManager.h"
#include "RageColor.h"
#include "RageMath.h"
#include "RenderStates.h"
#include "Tween.h"

template<class T> class Preference;

struct lua_State;
class ActorFrame;
class RageShader;
class XNode;

// One tween state of an actor: 44 floats in a fixed order.
struct ActorState
{
	float fX = 0, fY = 0, fZ = 0;
	float fRotationX = 0, fRotationY = 0, fRotationZ = 0;
	Vector4 quat{0, 0, 0, 1};
	float fZoomX = 1, fZoomY = 1, fZoomZ = 1;
	float fSkewX = 0, fSkewY = 0;
	float fCropLeft = 0, fCropTop = 0, fCropRight = 0, fCropBottom = 0;
	float fFadeLeft = 0, fFadeTop = 0, fFadeRight = 0, fFadeBottom = 0;
	// Upper left, upper right, lower left, lower right.
	RageColor diffuse[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
	RageColor glow{1, 1, 1, 0};
	float fAux = 0;

	// The neutral state.
	void Init() { *this = ActorState(); }
	// Exact comparison of every float; a NaN anywhere makes states unequal.
	bool operator==(const ActorState &other) const;
	// Every float of out = from + (to - from) * t, the quaternion slerped.
	static void MakeWeightedAverage(ActorState &out, const ActorState &from, const ActorState &to, float t);
};
using TweenState = ActorState;

class Actor : public MessageSubscriber
{
public:
	Actor();
	Actor(const Actor &other);
	Actor &operator=(const Actor &) = delete;
	~Actor() override;

	// The virtual operations every actor class extends, in this order.
	void HandleMessage(const Message &msg) override;
	virtual Actor *Copy() const;
	// The neutral look, keeping name, commands, tree links and input flags.
	virtual void InitState();
	// Name, base transform and commands from the node's attributes, then the
	// table's "Init" function and the "Init" command.
	virtual void LoadFromNode(const XNode *pNode);
	virtual bool ShouldSkipDraw() { return false; }
	virtual void ComputeDrawnState();
	// The inherited diffuse back to white and the inherited glow off.
	virtual void AfterDraw();
	virtual void BeginDraw();
	virtual void ApplyRenderStates();
	virtual void ApplyTextureStates();
	virtual void DrawPrimitives() {}
	virtual void EndDraw();
	virtual void Update(float fDeltaTime);
	virtual void UpdateInternal(float fDeltaTime);
	virtual void OnTweenStart() {}
	virtual void OnTweenEnd() {}
	virtual void OnTweenProgress(float /*fEased*/) {}
	virtual void SetName(const std::string &sName) { m_sName = sName; }
	virtual void SetAltName(const std::string &sName) { m_sAltName = sName; }
	virtual void SetBaseAlpha(float f) { m_fBaseAlpha = f; }
	// All four corners of the destination state.
	virtual void SetDiffuse(RageColor c);
	virtual void SetDiffuseAlpha(float f);
	// Queues a tween of that many seconds (not negative) that owns the curve.
	virtual void BeginTweening(float fSeconds, ITween *pCurve);
	virtual void BeginTweening(float fSeconds, TweenType type = TWEEN_LINEAR);
	virtual void StopTweening();
	// Jumps to the last destination, then drops the queue without running it.
	virtual void FinishTweening();
	// Scales the time left and the length of every queued tween.
	virtual void HurryTweening(float fFactor);
	// Hibernation plus the time left of every queued tween.
	virtual float GetTweenTimeLeft() const;
	virtual void SetHorizAlign(float f) { m_fHorizAlign = f; }
	virtual void SetVertAlign(float f) { m_fVertAlign = f; }
	virtual float GetHorizAlign() { return m_fHorizAlign; }
	virtual float GetVertAlign() { return m_fVertAlign; }
	virtual bool TakesRawTouch() const { return false; }
	virtual void OnRawTouch() {}
	virtual void EnableAnimation(bool b) { m_bIsAnimating = b; }
	virtual void PrepareAnimation() {}
	virtual void SetZTestMode(ZTestMode mode) { m_ZTestMode = mode; }
	virtual void SetZWrite(bool b) { m_bZWrite = b; }
	virtual void SetCullMode(CullMode mode) { m_CullMode = mode; }
	// Pushes the actor's table with the "Actor" class metatable.
	virtual void PushSelf(lua_State *L);
	// Pushes the actor's "ctx" table.
	virtual void PushContext(lua_State *L);
	virtual void RunCommands(const LuaReference &cmd, const LuaReference *pParams = nullptr);
	virtual void RunCommandsRecursively(const LuaReference &cmd, const LuaReference *pParams = nullptr)
	{
		RunCommands(cmd, pParams);
	}
	virtual void RunCommandsOnLeaves(const LuaReference &cmd, const LuaReference *pParams = nullptr)
	{
		RunCommands(cmd, pParams);
	}
	virtual int GetNumStates() const { return 1; }
	virtual void SetState(int) {}
	virtual float GetAnimationLength() const { return 0; }
	virtual void SetAnimationTime(float) {}
	virtual void SetUpdateRate(float) {}
	virtual float GetUpdateRate() { return 1; }

	// Names and the tree.
	const std::string &GetName() const { return m_sName; }
	const std::string &GetAltName() const { return m_sAltName; }
	Actor *GetParent() const { return m_pParent; }
	// Links the ctx table to the parent's; the parent must not be null.
	void SetParent(Actor *pParent);
	Actor *GetFakeParent() const { return m_pFakeParent; }
	void SetFakeParent(Actor *p) { m_pFakeParent = p; }
	Actor *GetRoot();
	// The actor itself or its nearest ancestor of that name.
	Actor *FindAncestor(const std::string &sName);
	// Breadth first below this actor; never the actor itself.
	Actor *FindDescendantByName(const std::string &sName);
	// A path of names split at "/": a leading "/" is the root, "." this actor,
	// ".." the parent, "~name" an ancestor, an empty part ("//") a descendant
	// at any depth. Null when any step leads nowhere.
	Actor *Find(const std::string &sPath);
	// "<type T> name" after the parent's lineage and "/".
	std::string GetLineage() const;
	// Exchanges every member except the message subscriptions.
	void Swap(Actor &other);

	// Pushes nil for a null actor.
	static void PushOrNil(lua_State *L, Actor *pActor);

	// States.
	ActorState &GetCurrentState() { return m_current; }
	const ActorState &GetCurrentState() const { return m_current; }
	const ActorState &GetStartState() const { return m_start; }
	// The last queued tween's destination, or the current state.
	ActorState &DestTweenState();
	// The record being drawn; null outside a draw.
	const ActorState *GetTempState() const { return m_pTempState; }

	// Tween queue.
	bool IsTweening() const { return !m_Tweens.empty(); }
	size_t GetTweenCount() const { return m_Tweens.size(); }
	// One tween of the seconds keeping the state, then a zero-length one for
	// the values set after it.
	void Sleep(float fSeconds);
	void QueueCommand(const std::string &sName);
	void QueueCommandNoRecurse(const std::string &sName);
	void QueueMessage(const std::string &sName);
	void QueueFunction(const LuaReference &function);
	// A zero-length tween that ends no earlier than the next frame.
	void QueueNextFrame();
	// Advances the queue; a negative step runs the front tween backwards.
	void UpdateTweening(float fSeconds);
	void SetHibernate(float fSeconds) { m_fHibernateSecondsLeft = fSeconds; }
	float GetHibernate() const { return m_fHibernateSecondsLeft; }
	void SetFrozen(bool b) { m_bFrozen = b; }
	bool IsFrozen() const { return m_bFrozen; }
	void SetRateScaling(bool b) { m_bRateScaling = b; }
	void SetTweenUsesEffectDelta(bool b) { m_bTweenUsesEffectDelta = b; }

	// Commands.
	// A command named "...Message" subscribes the actor to that message. With
	// bWarnIfDuplicate, a name already held is reported (the new one wins).
	void AddCommand(const std::string &sName, const AutoPtrCopyOnWrite<LuaReference> &cmd,
		bool bWarnIfDuplicate = false);
	bool HasCommand(const std::string &sName) const { return m_Commands.count(sName) != 0; }
	const LuaReference *GetCommand(const std::string &sName) const;
	// Runs the command named after the message on this actor only.
	void PlayCommandNoRecurse(const Message &msg);
	void PlayCommand(const std::string &sName) { HandleMessage(Message(sName)); }
	void PlayCommandByName(const std::string &sName) { PlayCommand(sName); }

	// Simple members.
	bool IsFirstUpdate() const { return m_bFirstUpdate; }
	void SetFirstUpdate(bool b) { m_bFirstUpdate = b; }
	bool GetVisible() const { return m_bVisible; }
	void SetVisible(bool b) { m_bVisible = b; }
	int GetDrawOrder() const { return m_iDrawOrder; }
	void SetDrawOrder(int iOrder) { m_iDrawOrder = iOrder; }
	float GetBaseAlpha() const { return m_fBaseAlpha; }
	const Vector3 &GetBaseRotation() const { return m_baseRotation; }
	const Vector3 &GetBaseZoom() const { return m_baseScale; }
	void SetBaseRotation(const Vector3 &v) { m_baseRotation = v; }
	void SetBaseZoom(const Vector3 &v) { m_baseScale = v; }
	bool IsAnimating() const { return m_bIsAnimating; }
	BlendMode GetBlendMode() const { return m_BlendMode; }
	void SetBlendMode(BlendMode mode) { m_BlendMode = mode; }
	ZTestMode GetZTestMode() const { return m_ZTestMode; }
	bool GetZWrite() const { return m_bZWrite; }
	CullMode GetCullMode() const { return m_CullMode; }
	void SetClearZBuffer(bool b) { m_bClearZBuffer = b; }
	bool GetClearZBuffer() const { return m_bClearZBuffer; }
	void SetZBias(float f) { m_fZBias = f; }
	void SetTextureWrapping(bool b) { m_bTextureWrapping = b; }
	void SetTextureFiltering(bool b) { m_bTextureFiltering = b; }
	void SetTextureTranslate(float fX, float fY) { m_texTranslate = {fX, fY}; }
	bool GetIgnoreTweenTimeLeft() const { return m_bIgnoreTweenTimeLeft; }
	void SetIgnoreTweenTimeLeft(bool b) { m_bIgnoreTweenTimeLeft = b; }
	bool GetIgnoreParentColour() const { return m_bIgnoreParentColour; }
	void SetIgnoreParentColour(bool b) { m_bIgnoreParentColour = b; }
	const RageColor &GetInheritedDiffuse() const { return m_internalDiffuse; }
	const RageColor &GetInheritedGlow() const { return m_internalGlow; }
	void SetInheritedDiffuse(const RageColor &c) { m_internalDiffuse = c; }
	void SetInheritedGlow(const RageColor &c) { m_internalGlow = c; }
	bool IsInputEnabled() const { return m_bInputEnabled; }
	void SetInputEnabled(bool b) { m_bInputEnabled = b; }

	// The script shader drawn with; none to draw with the display's own.
	void SetShader(RageShader *pShader) { m_pShader = pShader; }
	RageShader *GetShader() const { return m_pShader; }

	// Effects: periodic changes of the drawn state on one of the clocks.
	enum Effect
	{
		no_effect,
		diffuse_blink,
		diffuse_shift,
		diffuse_ramp,
		glow_blink,
		glow_shift,
		glow_ramp,
		rainbow,
		wag,
		bounce,
		bob,
		pulse,
		spin,
		vibrate
	};
	enum EffectClock
	{
		CLOCK_TIMER,
		CLOCK_TIMER_GLOBAL,
		CLOCK_BGM_TIME,
		CLOCK_BGM_BEAT,
		CLOCK_BGM_TIME_NO_OFFSET,
		CLOCK_BGM_BEAT_NO_OFFSET,
		CLOCK_LIGHT_1 = 1000
	};
	void StopEffect() { m_iEffect = no_effect; }
	bool IsEffectOn() const { return m_iEffect != no_effect; }
	int GetEffect() const { return m_iEffect; }
	// Selects the kind: the phase restarts only when the kind changes.
	void SetEffect(int iEffect);
	void SetEffectDiffuseBlink(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectDiffuseShift(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectDiffuseRamp(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectGlowBlink(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectGlowShift(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectGlowRamp(float fPeriod, const RageColor &c1, const RageColor &c2);
	void SetEffectRainbow(float fPeriod);
	void SetEffectWag(float fPeriod, const Vector3 &magnitude);
	void SetEffectBounce(float fPeriod, const Vector3 &magnitude);
	void SetEffectBob(float fPeriod, const Vector3 &magnitude);
	void SetEffectPulse(float fPeriod, float fMinZoom, float fMaxZoom);
	void SetEffectSpin(const Vector3 &magnitude);
	void SetEffectVibrate(const Vector3 &magnitude);
	void SetEffectPeriod(float fSeconds);
	float GetEffectPeriod() const { return m_fEffectPeriod; }
	// False with sError for a value below 0 or not finite, or all zeros.
	bool SetEffectTiming(float fRampToHalf, float fHoldAtHalf, float fRampToFull, float fHoldAtFull,
		float fHoldAtZero, std::string &sError);
	bool SetEffectHoldAtFull(float fHoldAtFull, std::string &sError);
	void RecomputeEffectPeriod();
	void SetEffectOffset(float f) { m_fEffectOffset = f; }
	void SetEffectClock(int iClock) { m_EffectClock = iClock; }
	int GetEffectClock() const { return m_EffectClock; }
	// A clock name or a cabinet light name; anything else is reported and ignored.
	void SetEffectClockString(const std::string &sName);
	void SetEffectColor1(const RageColor &c) { m_effectColor1 = c; }
	void SetEffectColor2(const RageColor &c) { m_effectColor2 = c; }
	void SetEffectMagnitude(const Vector3 &v) { m_vEffectMagnitude = v; }
	const Vector3 &GetEffectMagnitude() const { return m_vEffectMagnitude; }
	float GetSecsIntoEffect() const { return m_fSecsIntoEffect; }
	float GetEffectDelta() const { return m_fEffectDelta; }
	// The program-wide clocks the effects can follow.
	static void SetMusicClocks(float fMusicSeconds, float fSongBeat, float fMusicSecondsNoOffset,
		float fSongBeatNoOffset);
	static void SetCabinetLightClock(int iLightNumber, float fValue);
	static void SetPlayerBeatClock(int iPlayer, float fBeat, float fBeatNoOffset);

	// Size and placement.
	void SetUnzoomedSize(float fWidth, float fHeight) { m_size = {fWidth, fHeight}; }
	float GetUnzoomedWidth() const { return m_size.x; }
	float GetUnzoomedHeight() const { return m_size.y; }
	float GetZoomedWidth() const { return m_size.x * m_current.fZoomX * m_baseScale.x; }
	float GetZoomedHeight() const { return m_size.y * m_current.fZoomY * m_baseScale.y; }
	// A 2D transform: p -> M p + t.
	struct Transform2D
	{
		float m00 = 1, m01 = 0, m10 = 0, m11 = 1, tx = 0, ty = 0;
		void Apply(float x, float y, float &outX, float &outY) const
		{
			outX = m00 * x + m01 * y + tx;
			outY = m10 * x + m11 * y + ty;
		}
		// This transform applied after the inner one.
		Transform2D After(const Transform2D &inner) const;
	};
	// From the current state; with the alignment offset BeginDraw applies.
	Transform2D GetLocalTransform(bool bWithAlignment) const;
	// False, outputs untouched, when the composed transform cannot be inverted.
	bool ScreenToLocal(float fScreenX, float fScreenY, float &fX, float &fY) const;
	void LocalToScreen(float fX, float fY, float &fScreenX, float &fScreenY) const;
	// Within the aligned, unzoomed rectangle widened by the input padding.
	bool IsLocalPointInside(float fX, float fY) const;
	void SetInputPadding(float fX, float fY) { m_inputPadding = {fX, fY}; }
	// The screen rectangle holding the actor and its visible descendants;
	// false when nothing has an extent.
	bool GetScreenRect(float &fLeft, float &fTop, float &fRight, float &fBottom) const;
	bool IsOverPoint(float fX, float fY) const;
	// The aligned rectangle in the parent's plane, from the current or the destination state.
	void GetLocalRect(bool bUseCurrent, float &fLeft, float &fTop, float &fRight, float &fBottom);
	bool TakesTouchInput() const;
	void SetCapturesTouchDrags(bool b) { m_bCapturesTouchDrags = b; }
	// Places the destination state over the rectangle (left, top, right, bottom).
	void StretchTo(float fLeft, float fTop, float fRight, float fBottom);
	// Zooms evenly to fit inside (mode 0) or cover (mode 1) the rectangle.
	void ScaleToRect(float fLeft, float fTop, float fRight, float fBottom, int iMode);
	const RageColor &GetDiffuse() const { return m_current.diffuse[0]; }

	// Draws the actor inside its fake parent's and its wrappers' transforms
	// when it, they and its drawn state are visible and awake; the renderer's
	// stacks are left as they were.
	virtual void Draw();
	// Masks (blend NoEffect) keep the blend mode drawn before them.
	static Preference<bool> g_bShowMasks;

	// The wrapper frames drawn around the actor, innermost first.
	size_t GetNumWrapperStates() const { return m_WrapperStates.size(); }
	ActorFrame *GetWrapperState(size_t i) { return m_WrapperStates[i]; }
	ActorFrame *AddWrapperState();
	void RemoveWrapperState(size_t i);

	// The Lua function run after each update with the seconds.
	void SetUpdateFunction(const LuaReference &function) { m_UpdateFunction = function; }
	// The update function runs only after the state or size changed.
	void SetUpdateOnlyOnTweenStateChange(bool b) { m_bUpdateOnlyOnTweenStateChange = b; }

protected:
	// Pushes this actor's table with the metatable of the named class; each
	// bound actor class's PushSelf calls it with its own name.
	void PushSelfAs(lua_State *L, const char *szClassName);
	// Applies the effect to the drawn-state buffer.
	void ApplyEffect(ActorState &state);
	void AdvanceEffectClock(float fDeltaTime);

	// The record drawn this draw: the current state, or a buffer.
	ActorState *m_pTempState = nullptr;
	ActorState m_current;
	ActorState m_start;
	ActorState m_effectBuffer;

private:
	void SetColorEffect(int iEffect, float fPeriod, const RageColor &c1, const RageColor &c2);
	struct QueuedTween
	{
		ActorState dest;
		ITween *pCurve = nullptr;
		float fTimeLeft = 0;
		float fDuration = 0;
		std::string sCommandName;
		bool bNoRecurse = false;
		AutoPtrCopyOnWrite<LuaReference> function;
		bool bWaitForNextFrame = false;
		int iFrameStamp = -1;

		QueuedTween() = default;
		QueuedTween(const QueuedTween &other);
		QueuedTween &operator=(const QueuedTween &) = delete;
		~QueuedTween() { delete pCurve; }
	};
	void RunUpdateFunction(float fDeltaTime);

	LuaClass *m_pLuaInstance;
	std::string m_sName;
	std::string m_sAltName;
	Actor *m_pParent = nullptr;
	Actor *m_pFakeParent = nullptr;
	std::vector<ActorFrame *> m_WrapperStates;
	Vector3 m_baseRotation{0, 0, 0};
	Vector3 m_baseScale{1, 1, 1};
	float m_fBaseAlpha = 1;
	RageColor m_internalDiffuse{1, 1, 1, 1};
	RageColor m_internalGlow{0, 0, 0, 0};
	Vector2 m_size{1, 1};
	std::vector<QueuedTween *> m_Tweens;
	bool m_bFirstUpdate = true;
	float m_fHorizAlign = 0.5f;
	float m_fVertAlign = 0.5f;
	int m_iEffect = 0;
	float m_fSecsIntoEffect = 0;
	float m_fEffectDelta = 0;
	float m_fEffectRampUp = 0.5f, m_fEffectHoldAtHalf = 0, m_fEffectRampDown = 0.5f, m_fEffectHoldAtFull = 0,
		  m_fEffectHoldAtZero = 0;
	float m_fEffectOffset = 0;
	float m_fEffectPeriod = 1;
	int m_EffectClock = 0;
	bool m_bTweenUsesEffectDelta = false;
	bool m_bIgnoreTweenTimeLeft = false;
	bool m_bIgnoreParentColour = false;
	bool m_bInputEnabled = true;
	bool m_bTouchPassthrough = false;
	bool m_bCapturesTouchDrags = false;
	Vector2 m_inputPadding{0, 0};
	bool m_bFrozen = false;
	LuaReference m_UpdateFunction;
	bool m_bUpdateOnlyOnTweenStateChange = false;
	bool m_bHaveLastState = false;
	ActorState m_lastState;
	Vector2 m_lastSize{0, 0};
	RageColor m_effectColor1{1, 1, 1, 1};
	RageColor m_effectColor2{1, 1, 1, 1};
	Vector3 m_vEffectMagnitude{0, 0, 10};
	bool m_bVisible = true;
	bool m_bIsAnimating = true;
	float m_fHibernateSecondsLeft = 0;
	float m_fShadowLengthX = 0, m_fShadowLengthY = 0;
	RageColor m_ShadowColor{0, 0, 0, 0.5f};
	int m_iDrawOrder = 0;
	BlendMode m_BlendMode = BlendMode_Normal;
	ZTestMode m_ZTestMode = ZTestMode_Off;
	CullMode m_CullMode = CullMode_None;
	Vector2 m_texTranslate{0, 0};
	bool m_bTextureWrapping = false;
	bool m_bTextureFiltering = true;
	RageShader *m_pShader = nullptr;
	RageShader *m_pSavedShader = nullptr;
	bool m_bClearZBuffer = false;
	bool m_bZWrite = false;
	float m_fZBias = 0;
	bool m_bRateScaling = true;
	std::map<std::string, AutoPtrCopyOnWrite<LuaReference>> m_Commands;
};

// The class the actor class name "Actor" makes: an actor that starts invisible.
class HiddenActor : public Actor
{
public:
	HiddenActor() { SetVisible(false); }
	Actor *Copy() const override { return new HiddenActor(*this); }
};
