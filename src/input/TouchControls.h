#pragma once
// The touch controls: on-screen buttons and gestures.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class TouchControls
{
public:
	TouchControls();
	virtual ~TouchControls();
	TouchControls(const TouchControls &) = delete;
	TouchControls &operator=(const TouchControls &) = delete;
	void Update(float fDeltaTime);
	void Draw();
	void Reload();
};

// Null until the main routine creates it.
extern TouchControls *TOUCHCONTROLS;
