#pragma once
// The model manager: shared 3D models.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class ModelManager
{
public:
	ModelManager();
	virtual ~ModelManager();
	ModelManager(const ModelManager &) = delete;
	ModelManager &operator=(const ModelManager &) = delete;
	bool ApplySettings(bool bDelayedDelete);
};

// Null until the main routine creates it.
extern ModelManager *MODELMAN;
