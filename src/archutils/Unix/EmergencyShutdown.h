#pragma once
// Functions the crash path runs just before it kills the process (at most 4).

extern void (*g_pEmergencyFunc[5])();
extern int g_iNumEmergencyFuncs;

// A fifth function is a fatal assertion.
void AddEmergencyFunc(void (*func)());
// Runs them in the order added; safe inside a signal handler.
void RunEmergencyFuncs();
