#pragma once
// The main routine: start-up, shutdown, reset, fatal errors, and the choice
// of game, theme and language.

#include <string>

struct Game;

// The engine's main routine; the exit status of the process.
int qv_main(int argc, char **argv);

// Deletes every manager in the fixed order; each global is null afterwards.
void ShutdownGame();
// The handler of fatal errors on the main thread.
void HandleFatalError(const std::string &sMessage);
// A fresh game state; a missing theme is replaced; preferences saved.
void ResetGame();

void ChangeCurrentGame(const Game *g);
// True when the theme's "Common" "Game" switched the game.
bool SwitchToThemeGame();
std::string GetInitialScreen();
std::string GetMusicSelectionScreen();

// Where every failed assertion and fatal check ends: marks the program as
// failing, runs the crash handler with the message and the calling thread's
// backtrace, and exits with status 1 at once, without destructors.
[[noreturn]] void FatalAssertion(const char *message);
[[noreturn]] void FatalAssertion(const std::string &message);
