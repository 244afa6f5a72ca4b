#pragma once
// The choice of the renderer and the bridge between the video preferences and
// the renderer.

#include <string>

#include "RageDisplay.h"

void ApplyVideoCardDefaults();
// The started renderer; a fatal error when none starts.
RageDisplay *CreateDisplay();
VideoModeParams VideoModeFromPreferences();
void ApplyVideoPreferences();
void StoreVideoModeInPreferences();
std::string DescribeVideoMode();
bool UseHighResolutionTextures();
void RestoreDefaultPreferences();

// "OpenGL (Raspberry Pi)" or "OpenGL", from the device-tree model file.
std::string GetVideoDriverName();
// The model file read by GetVideoDriverName; replaceable for tests.
void SetDeviceTreeModelPath(const std::string &sPath);
