#pragma once
// A game controller with one of the game's buttons. Least form.

enum GameController
{
	GameController_1,
	GameController_2,
	NUM_GameController,
	GameController_Invalid
};

// A game button; 32 means none.
using GameButton = int;
constexpr GameButton GameButton_Invalid = 32;

struct GameInput
{
	GameController controller = GameController_Invalid;
	GameButton button = GameButton_Invalid;
	bool IsValid() const { return controller != GameController_Invalid && button != GameButton_Invalid; }
};
