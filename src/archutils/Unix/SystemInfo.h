#pragma once
// Small questions to the operating system.

#include <string>

// The system's name (uname's system name, e.g. "Linux") and its kernel version
// as major * 10000 + minor * 100 + patch (0 when the release is unreadable).
void QueryKernel(std::string &name, int &version);
// The version number QueryKernel derives from a kernel release text.
int KernelVersionFromRelease(const char *release);

// Where exported packages go: $HOME + "/Desktop/tarvoline5/"; empty without HOME.
std::string GetDesktopFolder();
