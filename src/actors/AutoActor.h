#pragma once
// Holds one actor made from a path and deletes it.

#include <string>

class Actor;

class AutoActor
{
public:
	AutoActor() = default;
	~AutoActor() { Unload(); }
	AutoActor(const AutoActor &) = delete;
	AutoActor &operator=(const AutoActor &) = delete;

	// Replaces the held actor by one made from the path (an empty actor
	// when that fails).
	void Load(const std::string &sPath);
	// The BGAnimations element of the group.
	void LoadBGAnimationElement(const std::string &sGroup, const std::string &sElement);
	void Unload();

	bool IsLoaded() const { return m_pActor != nullptr; }
	Actor *operator->() const { return m_pActor; }
	operator Actor *() const { return m_pActor; }
	// Hands the held actor to the caller, who deletes it.
	Actor *Release();

private:
	Actor *m_pActor = nullptr;
};
