#pragma once
// The touch controls' soft keyboard: shown on request, it queues the edits
// the player makes under its own lock. Least form: the queue and the shown
// state; nothing is drawn yet.

#include <mutex>
#include <string>
#include <vector>

namespace SoftKeyboard
{
	enum EditKind
	{
		Text,
		Backspace,
		Return
	};
	struct Edit
	{
		EditKind kind = Text;
		std::string sText;
	};

	// Showing while shown does nothing; otherwise pending edits are dropped;
	// hiding also sets the covered fraction to 0.
	void SetShown(bool bShown);
	bool IsShown();
	// The fraction (0 to 1) of the screen height the shown keyboard covers.
	float GetCoveredFraction();
	void SetCoveredFraction(float fFraction);
	// The pending edits in order; the queue is emptied.
	std::vector<Edit> TakeEdits();
	// Queues an edit, as the touch controls do when a key is touched.
	void AddEdit(const Edit &edit);
}
