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
	TweenState &DestTweenState() { return m_Tweens.empty() ? m_Current : m_Tweens.back(); }
	// Queues a tween ending in a copy of the destination state.
	void BeginTweening(float fSeconds);
	bool IsTweening() const { return !m_Tweens.empty(); }
	size_t GetTweenCount() const { return m_Tweens.size(); }

	// Each value of out = a + (b - a) * f.
	static void BlendTweenStates(TweenState &out, const TweenState &a, const TweenState &b, float f);

	// A command named "...Message" subscribes the actor to that message.
	void AddCommand(const std::string &sName, const AutoPtrCopyOnWrite<LuaReference> &cmd);
	bool HasCommand(const std::string &sName) const { return m_Commands.count(sName) != 0; }
	// Runs the command named after the message with its parameter table.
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
	// The time step after scaling; the base does nothing.
	virtual void UpdateInternal(float fDeltaTime) {}
	virtual void DrawPrimitives() {}

private:
	bool m_bFirstUpdate = true;
	bool m_bVisible = true;
	RageColor m_Diffuse{1, 1, 1, 1};
	RageShader *m_pShader = nullptr;
	RageShader *m_pSavedShader = nullptr;

	std::string m_sName;
	TweenState m_Current;
	std::vector<TweenState> m_Tweens;
	std::map<std::string, AutoPtrCopyOnWrite<LuaReference>> m_Commands;
	LuaClass *m_pLuaInstance;
};
