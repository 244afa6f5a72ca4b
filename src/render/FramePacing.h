#pragma once
// Frame pacing: marks of each frame's update, draw and present, and the
// per-frame counters of work done on the frame thread.

// What the renderer did during one frame, handed over after its present.
struct RendererFrameCounters
{
	int drawCalls = 0;
	int vertices = 0;
	int textureUploads = 0;
	float uploadMs = 0;
	int depthClears = 0;
	int depthClearsSkipped = 0;
	int depthLayers = 0;
};

namespace FramePacing
{
	// One file opened by a folder driver.
	void CountFileOpen();
	// One folder read from disk by a folder driver's name cache.
	void CountFolderRead();
	// One picture decoded.
	void CountImageDecode();

	// Drawing of the frame begins.
	void MarkDrawStart();
	// Drawing ended; the present follows.
	void MarkDrawEnd();
	// Right after the present, with the renderer's counters of the frame.
	void EndFrame(const RendererFrameCounters &counters);
}
