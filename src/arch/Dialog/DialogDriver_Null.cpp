#include "DialogDriver_Null.h"

#include <cstdio>

namespace
{
	DialogDriver *CreateNullDriver()
	{
		return new DialogDriver_Null;
	}
	DialogDriverRegistration g_RegisterNull("Null", CreateNullDriver);
}

void DialogDriver_Null::ShowError(std::string sMessage, std::string sID)
{
	printf("Error: %s\n", sMessage.c_str());
	fflush(stdout);
}
