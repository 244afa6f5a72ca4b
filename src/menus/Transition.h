#pragma once
// A screen transition: one loaded actor run once, then a screen message sent
// to the top screen. Least form: the actor is empty and the transition's
// length is set by SetTransitionSeconds (0 by default). A waiting transition
// is not drawn.

#include <string>

#include "ActorFrame.h"
#include "AutoActor.h"
#include "ScreenMessage.h"

class Transition : public ActorFrame
{
public:
	enum State
	{
		waiting,
		transitioning,
		finished
	};

	void Load(const std::string &sPath);
	void Update(float fDeltaTime) override;
	void Draw() override;
	// Back to waiting, with its tweens finished.
	void Reset();
	// Only while waiting and loaded: hands the actor "StartTransitioning",
	// remembers the message and starts.
	void StartTransitioning(const ScreenMessage &sm = SM_None);

	bool IsWaiting() const { return m_State == waiting; }
	bool IsTransitioning() const { return m_State == transitioning; }
	bool IsFinished() const { return m_State == finished; }
	// The actor's tween time left while transitioning, else 0.
	float GetTweenTimeLeft() const override { return m_State == transitioning ? m_fTimeLeft : 0; }
	// How long a transition runs once started.
	void SetTransitionSeconds(float fSeconds) { m_fLength = fSeconds; }

private:
	AutoActor m_Actor;
	State m_State = waiting;
	ScreenMessage m_MessageToSendWhenDone;
	float m_fLength = 0;
	float m_fTimeLeft = 0;
};
