#include "TouchControls.h"

#include "ManagerCallLog.h"

TouchControls *TOUCHCONTROLS = nullptr;

TouchControls::TouchControls()
{
	ManagerCallLog::Record("new TouchControls");
}

TouchControls::~TouchControls()
{
	ManagerCallLog::Record("delete TouchControls");
}

void TouchControls::Update(float fDeltaTime)
{
	ManagerCallLog::Record("TouchControls::Update");
}

void TouchControls::Draw()
{
	ManagerCallLog::Record("TouchControls::Draw");
}

void TouchControls::Reload()
{
	ManagerCallLog::Record("TouchControls::Reload");
}
