#pragma once
// The client of the product's web service. Least form: the arcade machine it
// holds and the calls the main routine makes.

#include <memory>

class ArcadeMachine;

class OnlineManager
{
public:
	OnlineManager();
	virtual ~OnlineManager();
	OnlineManager(const OnlineManager &) = delete;
	OnlineManager &operator=(const OnlineManager &) = delete;

	void Update(float fDeltaTime);
	void RequestFeedback();
	// Null until a cabinet is paired.
	ArcadeMachine *GetArcadeMachine() { return m_pArcadeMachine.get(); }
	void SetArcadeMachine(std::unique_ptr<ArcadeMachine> pMachine);
	// Set by the service-switch handler.
	bool m_bServiceSwitchPressed = false;

private:
	std::unique_ptr<ArcadeMachine> m_pArcadeMachine;
};

// Null until the main routine creates it.
extern OnlineManager *ONLINE;
