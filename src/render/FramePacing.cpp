#include "FramePacing.h"

// The frame recorder does not exist yet; until it does, the marks and the
// work on the frame thread are not recorded.
void FramePacing::CountFileOpen() {}
void FramePacing::CountFolderRead() {}
void FramePacing::CountImageDecode() {}
void FramePacing::MarkDrawStart() {}
void FramePacing::MarkDrawEnd() {}
void FramePacing::EndFrame(const RendererFrameCounters &) {}
