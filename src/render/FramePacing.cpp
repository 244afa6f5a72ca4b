#include "FramePacing.h"

// The frame recorder does not exist yet; until it does, file-system work on
// the frame thread is not counted.
void FramePacing::CountFileOpen() {}
void FramePacing::CountFolderRead() {}
