#pragma once
// An actor that holds, updates and draws child actors in order.

#include <vector>

#include "Actor.h"

class ActorFrame : public Actor
{
public:
	ActorFrame() = default;
	ActorFrame(const ActorFrame &) = delete;
	~ActorFrame() override;

	// The frame owns the children it deletes: see SetDeleteChildren.
	void AddChild(Actor *pActor);
	void RemoveChild(Actor *pActor);
	const std::vector<Actor *> &GetChildren() const { return m_SubActors; }
	void SetDeleteChildren(bool b) { m_bDeleteChildren = b; }
	// Empties the child list without deleting the children.
	void RemoveAllChildren() { m_SubActors.clear(); }
	// Stable sort of the children by draw order.
	void SortByDrawOrder();
	// The largest of the frame's own and each child's (plus the frame's hibernation).
	float GetTweenTimeLeft() const override;

	// The field of view the frame draws its children with; -1: the parent's.
	float GetFOV() const { return m_fFOV; }
	void SetFOV(float fFOV) { m_fFOV = fFOV; }

	// The frame's own command, then each child unless the message is a broadcast
	// (children that want broadcasts subscribe themselves).
	void HandleMessage(const Message &msg) override;
	void PushSelf(lua_State *L) override;
	// Updates the frame, then each child with the same unscaled step.
	void Update(float fDeltaTime) override;

protected:
	void DrawPrimitives() override;

private:
	std::vector<Actor *> m_SubActors;
	bool m_bDeleteChildren = false;
	float m_fFOV = -1;
};
