#pragma once
// The scene-graph node, in the small form the Lua layer needs so far: a name,
// a current tween state with a queue of tween destinations, commands run on
// messages, and its own Lua table.

#include <map>
#include <string>
#include <vector>

#include "AutoPtrCopyOnWrite.h"
#include "MessageManager.h"
#include "RageColor.h"

struct lua_State;
class LuaClass;
class LuaReference;
class RageShader;

// The animated properties of an actor, copied by value.
struct TweenState
{
	float fX = 0, fY = 0, fZ = 0;
	float fRotationZ = 0;
	float fZoomX = 1, fZoomY = 1;
	float fDiffuseAlpha = 1;

	bool operator==(const TweenState &other) const = default;
};

class Actor : public MessageSubscriber
{
public:
	Actor();
	Actor(const Actor &other);
	Actor &operator=(const Actor &) = delete;
	~Actor() override;

	const std::string &GetName() const { return m_sName; }
	void SetName(const std::string &sName) { m_sName = sName; }

	TweenState &GetCurrentState() { return m_Current; }
	const TweenState &GetCurrentState() const { return m_Current; }
	// The last queued tween's state, or the current state when none is queued.
	TweenState &DestTweenState() { return m_Tweens.empty() ? m_Current : m_Tweens.back().state; }
	// Queues a tween of that many seconds ending in a copy of the destination
	// state. Least form: the state jumps to the destination when the tween ends.
	void BeginTweening(float fSeconds);
	// Ends every queued tween at once in its destination state.
	void FinishTweening();
	bool IsTweening() const { return !m_Tweens.empty(); }
	size_t GetTweenCount() const { return m_Tweens.size(); }
	// Seconds until the queued tweens end, counting the hibernation.
	virtual float GetTweenTimeLeft() const;
	// For that many seconds the actor neither updates nor draws.
	void SetHibernate(float fSeconds) { m_fHibernateSecondsLeft = fSeconds; }
	float GetHibernate() const { return m_fHibernateSecondsLeft; }

	// Frames sort their children by it (Lua "draworder"); 0 by default.
	int GetDrawOrder() const { return m_iDrawOrder; }
	void SetDrawOrder(int iOrder) { m_iDrawOrder = iOrder; }

	// Least form of effects: only whether one is on.
	void SetEffectOn(bool b) { m_bEffectOn = b; }
	bool IsEffectOn() const { return m_bEffectOn; }
	void StopEffect() { m_bEffectOn = false; }

	// The unzoomed size; 0 while unknown.
	void SetUnzoomedSize(float fWidth, float fHeight) { m_fUnzoomedWidth = fWidth; m_fUnzoomedHeight = fHeight; }
	float GetUnzoomedWidth() const { return m_fUnzoomedWidth; }
	float GetUnzoomedHeight() const { return m_fUnzoomedHeight; }
	float GetZoomedHeight() const { return m_fUnzoomedHeight * m_Current.fZoomY; }
	// The actor's rectangle, centred on its position and zoomed; false while
	// its size is unknown. Least form: the parent's coordinates count as the
	// screen's.
	bool GetScreenRect(float &fLeft, float &fTop, float &fRight, float &fBottom) const;

	// Each value of out = a + (b - a) * f.
	static void BlendTweenStates(TweenState &out, const TweenState &a, const TweenState &b, float f);

	// A command named "...Message" subscribes the actor to that message.
	void AddCommand(const std::string &sName, const AutoPtrCopyOnWrite<LuaReference> &cmd);
	bool HasCommand(const std::string &sName) const { return m_Commands.count(sName) != 0; }
	// Runs the command named after the message with its parameter table; a
	// broadcast message runs the subscribed command, its name followed by
	// "Message".
	void HandleMessage(const Message &msg) override;

	// Pushes the actor's own table with its class metatable.
	virtual void PushSelf(lua_State *L);

	// Advances the actor by the time step scaled by the game loop's update rate.
	virtual void Update(float fDeltaTime);
	// Draws the actor when it is visible, between BeginDraw and EndDraw.
	virtual void Draw();
	// Puts the actor's script shader, if any, in use, keeping the display's current one.
	virtual void BeginDraw();
	// Gives the display back the shader BeginDraw found.
	virtual void EndDraw();
	// The script shader drawn with; none to draw with the display's own.
	void SetShader(RageShader *pShader) { m_pShader = pShader; }
	RageShader *GetShader() const { return m_pShader; }
	// True until the actor's first update has run.
	bool IsFirstUpdate() const { return m_bFirstUpdate; }
	// Makes the next update count as the first again.
	void SetFirstUpdate(bool b) { m_bFirstUpdate = b; }
	bool GetVisible() const { return m_bVisible; }
	void SetVisible(bool b) { m_bVisible = b; }
	// Places the actor over the rectangle (left, top, right, bottom).
	void StretchTo(float fLeft, float fTop, float fRight, float fBottom);
	// One colour for all four corners.
	void SetDiffuse(const RageColor &c) { m_Diffuse = c; }
	const RageColor &GetDiffuse() const { return m_Diffuse; }

protected:
	// Pushes this actor's own table with the metatable of the named class; each
	// bound actor class's PushSelf calls it with its own name.
	void PushSelfAsClass(lua_State *L, const char *szClassName);
	// The time step after scaling: the queued tweens advance.
	virtual void UpdateInternal(float fDeltaTime);
	virtual void DrawPrimitives() {}

private:
	bool m_bFirstUpdate = true;
	bool m_bVisible = true;
	RageColor m_Diffuse{1, 1, 1, 1};
	RageShader *m_pShader = nullptr;
	RageShader *m_pSavedShader = nullptr;

	struct QueuedTween
	{
		TweenState state;
		float fSecondsLeft;
	};

	std::string m_sName;
	TweenState m_Current;
	std::vector<QueuedTween> m_Tweens;
	float m_fHibernateSecondsLeft = 0;
	int m_iDrawOrder = 0;
	bool m_bEffectOn = false;
	float m_fUnzoomedWidth = 0;
	float m_fUnzoomedHeight = 0;
	std::map<std::string, AutoPtrCopyOnWrite<LuaReference>> m_Commands;
	LuaClass *m_pLuaInstance;
};
