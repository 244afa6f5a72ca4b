/* A C library loaded at run time whose failed assert must end in the
   program's own fatal path rather than the C library's abort. */
#undef NDEBUG
#include <assert.h>

int korr_probe_assert(int value)
{
	assert(value == 12345);
	return value;
}
