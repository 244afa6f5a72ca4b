#pragma once
// Signing keys and signatures of data files.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class CryptManager
{
public:
	CryptManager();
	virtual ~CryptManager();
	CryptManager(const CryptManager &) = delete;
	CryptManager &operator=(const CryptManager &) = delete;
	void PrepareSigningKeys();
	// An empty signature path means the file's path followed by ".sig".
	void SignFileToFile(const std::string &sPath, const std::string &sSignaturePath);
};

// Null until the main routine creates it.
extern CryptManager *CRYPTMAN;
