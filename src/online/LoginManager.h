#pragma once
// Login by PIN or card.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class LoginManager
{
public:
	LoginManager();
	virtual ~LoginManager();
	LoginManager(const LoginManager &) = delete;
	LoginManager &operator=(const LoginManager &) = delete;
	void Update();
};

// Null until the main routine creates it.
extern LoginManager *LOGINMAN;
