#include "ActorFrame.h"

#include <algorithm>

#include "LuaBinding.h"

ActorFrame::~ActorFrame()
{
	if (m_bDeleteChildren)
		for (Actor *pActor : m_SubActors)
			delete pActor;
}

void ActorFrame::AddChild(Actor *pActor)
{
	m_SubActors.push_back(pActor);
}

void ActorFrame::RemoveChild(Actor *pActor)
{
	m_SubActors.erase(std::remove(m_SubActors.begin(), m_SubActors.end(), pActor), m_SubActors.end());
}

void ActorFrame::SortByDrawOrder()
{
	std::stable_sort(m_SubActors.begin(), m_SubActors.end(),
		[](const Actor *a, const Actor *b) { return a->GetDrawOrder() < b->GetDrawOrder(); });
}

float ActorFrame::GetTweenTimeLeft() const
{
	float fSeconds = Actor::GetTweenTimeLeft();
	for (const Actor *pActor : m_SubActors)
		fSeconds = std::max(fSeconds, pActor->GetTweenTimeLeft() + GetHibernate());
	return fSeconds;
}

void ActorFrame::HandleMessage(const Message &msg)
{
	Actor::HandleMessage(msg);
	if (msg.IsBroadcast())
		return;
	for (Actor *pActor : m_SubActors)
		pActor->HandleMessage(msg);
}

void ActorFrame::PushSelf(lua_State *L)
{
	PushSelfAsClass(L, "ActorFrame");
}

void ActorFrame::Update(float fDeltaTime)
{
	Actor::Update(fDeltaTime);
	if (GetHibernate() > 0)
		return;
	// Each child scales the step by the update rate itself.
	for (Actor *pActor : m_SubActors)
		pActor->Update(fDeltaTime);
}

void ActorFrame::DrawPrimitives()
{
	for (Actor *pActor : m_SubActors)
		pActor->Draw();
}

class LunaActorFrame : public Luna<ActorFrame>
{
public:
	LunaActorFrame() : Luna<ActorFrame>("ActorFrame", "Actor") {}
};

LUA_REGISTER_CLASS(ActorFrame)
