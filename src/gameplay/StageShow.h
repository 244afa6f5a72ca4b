#pragma once
// The stage-show beat analysis.
// Least form: what the main routine and the screen manager call; each
// call is recorded in the manager call log.

#include <string>

class StageShow
{
public:
	StageShow();
	virtual ~StageShow();
	StageShow(const StageShow &) = delete;
	StageShow &operator=(const StageShow &) = delete;
};

// Null until the main routine creates it.
extern StageShow *STAGESHOW;
