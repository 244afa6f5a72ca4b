#pragma once
// A current OpenGL context for renderer tests: a small mapped X window on the
// display named by DISPLAY (a private Xvfb in tests), a GLX context with
// GLEW initialised. Recreate() replaces the context, as a mode change that
// brings a new device does.

#include <array>
#include <cstdint>
#include <string>

namespace TestSupport
{
	class GlTestContext
	{
	public:
		GlTestContext(int iWidth = 64, int iHeight = 64);
		~GlTestContext();
		GlTestContext(const GlTestContext &) = delete;
		GlTestContext &operator=(const GlTestContext &) = delete;

		bool Ok() const { return m_sError.empty(); }
		const std::string &Error() const { return m_sError; }

		// Destroys the context and makes a new current one (GLEW again).
		void Recreate();

		// RGBA bytes of one pixel of the current read framebuffer
		// (bottom-up GL coordinates).
		static std::array<uint8_t, 4> ReadPixel(int x, int y);

	private:
		bool MakeContext();

		int m_iWidth, m_iHeight;
		void *m_pDisplay = nullptr; // Display *
		unsigned long m_Window = 0;
		void *m_pVisual = nullptr; // XVisualInfo *
		void *m_Context = nullptr; // GLXContext
		std::string m_sError;
	};
}
