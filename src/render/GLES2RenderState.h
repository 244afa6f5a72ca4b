#pragma once
// The OpenGL ES 2 renderer's one state record. The states fixed-function
// OpenGL would hold are only recorded (GLES2DrawState) and turned into a
// program and its uniforms right before each draw; the rest is what the
// renderer keeps of its window, textures, targets, capabilities and buffers.
// Only one renderer exists per process, so the record is file-level: g_GLES2.

#include <cstdint>
#include <map>
#include <unordered_map>

#include "GLES2DrawState.h"
#include "GLES2IndexBuffers.h"
#include "GLES2StreamBuffer.h"
#include "ShaderProgramCache.h"
#include "RageDisplay.h"

class LowLevelWindow;

// What the renderer knows of each texture it made.
struct TextureInfo
{
	int width = 0; // allocated (power-of-two for textures, exact for targets)
	int height = 0;
	bool mipmaps = false;
};

// A render target: a texture drawn through its own framebuffer.
struct RenderTargetInfo
{
	int width = 0;
	int height = 0;
	bool withDepth = false;
	bool withAlpha = false;
	bool isFloat = false; // kept, has no effect
	unsigned framebuffer = 0;
	unsigned texture = 0;
	unsigned depthRenderbuffer = 0; // 0 without a depth buffer
};

// Driver capabilities, read at every new GL context. Tests may override them
// after the context is made to reach branches the driver never takes.
struct GLES2Capabilities
{
	int maxTextureSize = 2048;
	bool gpuSkinning = false;     // more than 959 vertex uniform components
	bool rangedElements = false;  // glDrawRangeElements
	bool pixelBuffers = false;    // OpenGL 2.1 or GL_ARB_pixel_buffer_object
	bool mapBufferRange = false;  // OpenGL 3.0 or GL_ARB_map_buffer_range
};

constexpr int GLES2_NUM_ATTRIBS = 7;

struct GLES2RenderState
{
	LowLevelWindow *window = nullptr;

	// Texture units, pipeline, material, lights and bones as the draw
	// preparation reads them.
	GLES2DrawState draw;
	// The active texture unit, cached to skip redundant switches.
	int activeUnit = 0;

	bool zWrite = false;
	bool zTest = false; // false only for ZTestMode_Off

	std::unordered_map<unsigned, TextureInfo> textures;
	// None while drawing to the window; while a target is current the draw
	// state's flip flag is set.
	RenderTargetInfo *currentTarget = nullptr;

	GLES2Capabilities caps;

	StreamMode streamMode = StreamMode_Refill;
	GLES2StreamBuffer stream;
	GLES2IndexBuffers indices;

	// Large texture updates go through three rotating pixel-unpack buffers.
	bool staging = false;
	unsigned pixelUnpackBuffers[3] = {};
	int nextPixelUnpack = 0;

	// Enabled flags of attribute arrays 0..6, so that enables are made only on
	// changes.
	bool attribEnabled[GLES2_NUM_ATTRIBS] = {};

	// The programs of this context and the current one.
	ShaderProgramCache programs;
};

extern GLES2RenderState g_GLES2;

// Render targets by texture name.
extern std::map<unsigned, RenderTargetInfo *> g_mapRenderTargets;
