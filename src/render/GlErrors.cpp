#include "GlErrors.h"

#include <GL/glew.h>

#include <map>

#include "RageException.h"
#include "RageUtil.h"

namespace
{
	const std::map<unsigned, std::string> &EnumNames()
	{
		static const std::map<unsigned, std::string> names = {
#define NAME(x) {x, #x}
			NAME(GL_RGBA8),
			NAME(GL_RGBA4),
			NAME(GL_RGB5_A1),
			NAME(GL_RGB5),
			NAME(GL_RGBA),
			NAME(GL_RGB),
			NAME(GL_BGR),
			NAME(GL_BGRA),
			NAME(GL_COLOR_INDEX8_EXT),
			NAME(GL_COLOR_INDEX4_EXT),
			NAME(GL_COLOR_INDEX),
			NAME(GL_UNSIGNED_BYTE),
			NAME(GL_UNSIGNED_SHORT_4_4_4_4),
			NAME(GL_UNSIGNED_SHORT_5_5_5_1),
			NAME(GL_UNSIGNED_SHORT_1_5_5_5_REV),
			NAME(GL_INVALID_ENUM),
			NAME(GL_INVALID_VALUE),
			NAME(GL_INVALID_OPERATION),
			NAME(GL_STACK_OVERFLOW),
			NAME(GL_STACK_UNDERFLOW),
			NAME(GL_OUT_OF_MEMORY),
#undef NAME
		};
		return names;
	}
}

std::string GlEnumName(unsigned value)
{
	const auto &names = EnumNames();
	const auto it = names.find(value);
	if (it != names.end())
		return it->second;
	return FormatString("%i", static_cast<int>(value));
}

void ClearGlErrors()
{
	// Bounded: a lost context may report an error on every call.
	for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i)
	{
	}
}

void AssertNoGlError()
{
	const GLenum err = glGetError();
	if (err != GL_NO_ERROR)
		FAIL_M(GlEnumName(err));
}
