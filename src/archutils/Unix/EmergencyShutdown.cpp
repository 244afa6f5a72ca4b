#include "EmergencyShutdown.h"
#include "RageException.h"

#define ARRAYLEN(a) int(sizeof(a) / sizeof((a)[0]))

void (*g_pEmergencyFunc[5])();
int g_iNumEmergencyFuncs = 0;

void AddEmergencyFunc(void (*func)())
{
	ASSERT(g_iNumEmergencyFuncs + 1 < ARRAYLEN(g_pEmergencyFunc));
	g_pEmergencyFunc[g_iNumEmergencyFuncs++] = func;
}

void RunEmergencyFuncs()
{
	for (int i = 0; i < g_iNumEmergencyFuncs; ++i)
		g_pEmergencyFunc[i]();
}
