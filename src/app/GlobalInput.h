#pragma once
// The input road of the whole program: mapped input events go to the global
// keys and buttons first, then to the screens. Also the coin routines and the
// screenshot writer.

#include <string>

#include "MappedInput.h"

struct DateTime;

void HandleInputEvents(float fDeltaTime);
// True when the event was consumed and must not reach the screens.
bool HandleGlobalInputs(const MappedInput &input);

// Writes a screenshot into the folder (with its trailing slash); returns the
// file name written, empty on failure.
std::string SaveScreenshot(const std::string &sFolder, bool bCompress, bool bSign, const std::string &sPrefix,
	const std::string &sSuffix);
// The file name of a screenshot taken at the time: prefix, date and time,
// suffix; spaces, slashes and backslashes become underscores, colons go.
std::string ScreenshotFileName(const DateTime &when, bool bCompress, const std::string &sPrefix,
	const std::string &sSuffix);

// Counts coins (a negative count takes coins away); bCounted also counts them
// in the bookkeeping and pulses the coin counter.
void InsertCoin(int iNumCoins, bool bCounted);
void InsertCredit();
void ClearCoins();
