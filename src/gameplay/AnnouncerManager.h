#pragma once
// The announcer: voice-pack cues.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class AnnouncerManager
{
public:
	AnnouncerManager();
	virtual ~AnnouncerManager();
	AnnouncerManager(const AnnouncerManager &) = delete;
	AnnouncerManager &operator=(const AnnouncerManager &) = delete;
	void SelectAnnouncer(const std::string &sName);
	void Update(float fDeltaTime);
	void DequeueForScreenChange();

	const std::string &GetCurAnnouncerName() const { return m_sCurAnnouncerName; }

private:
	std::string m_sCurAnnouncerName;
};

// Null until the main routine creates it.
extern AnnouncerManager *ANNOUNCER;
