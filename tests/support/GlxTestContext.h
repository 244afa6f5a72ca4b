#pragma once
// A current OpenGL context drawing into a width x height RGBA framebuffer
// object, for tests that run real GL (Mesa llvmpipe). Without DISPLAY a private XvfbServer is started
// and kept for the rest of the process. GLEW is initialised on every new
// context.

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
	class GlxTestContext
	{
	public:
		GlxTestContext() = default;
		~GlxTestContext();
		GlxTestContext(const GlxTestContext &) = delete;
		GlxTestContext &operator=(const GlxTestContext &) = delete;

		// Makes a new context current, drawing into a width x height RGBA
		// framebuffer object that stays bound.
		// False, with the reason, when the X server or GLX is unavailable.
		bool Create(int width, int height, std::string &error);
		// Replaces the context with a brand-new one (nothing shared).
		bool Recreate(std::string &error);
		void Destroy();

		int Width() const { return m_iWidth; }
		int Height() const { return m_iHeight; }
		// The pixel at (x, y), y counted from the bottom: r, g, b, a.
		std::vector<uint8_t> ReadPixel(int x, int y) const;

		// Makes a framebuffer object drawing into a new width x height
		// renderbuffer of the internal format (such as GL_RGBA8) and binds it.
		// False when GL calls it incomplete.
		static bool BindNewFramebuffer(int width, int height, unsigned internalFormat, unsigned &framebuffer,
		                               unsigned &renderbuffer);

	private:
		void ReleaseFramebuffer();

		void *m_pDisplay = nullptr;
		void *m_pContext = nullptr;
		unsigned long m_Pbuffer = 0;
		void *m_pConfig = nullptr;
		unsigned m_Framebuffer = 0;
		unsigned m_Renderbuffer = 0;
		int m_iWidth = 0;
		int m_iHeight = 0;
	};
}
