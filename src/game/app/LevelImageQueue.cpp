/*
 * Collects requests for level pictures and later loads them in queue order, storing each through
 * its target pointer while the loading frame advances and the screen redraws.
 */
#include "game/app/LevelImageQueue.h"

#include <algorithm>

#include "graphics/Image.h"

namespace Kiln {

int LevelImageQueue::ProgressStep(int queuedCount) {
  const int step = queuedCount / 6;
  // With 20 queued, the step is 3 and LoadAll advances at indices 0, 3, up to 18; the minimum of 1
  // prevents a modulo by zero.
  return step > 0 ? step : 1;
}

void LevelImageQueue::Queue(Image** target, const std::string& fileName) {
  mImageList.push_back({target, fileName});
  ++mQueuedImageCount;
}

void LevelImageQueue::Clear() {
  mImageList.clear();
  mQueuedImageCount = 0;
}

void LevelImageQueue::LoadAll(LevelImageLoader& loader) {
  const int step = ProgressStep(mQueuedImageCount);
  for (size_t i = 0; i < mImageList.size(); ++i) {
    if (i % static_cast<size_t>(step) == 0) {
      ++mLoadingFrame;
      loader.LoadingFrameAdvanced();
    }
    const ImageRequest& request = mImageList[i];
    Image* image = loader.LoadLevelImage(request.mFileName);
    if (request.mTarget != nullptr) *request.mTarget = image;
    else delete image;
    loader.RedrawLoadingScreen();
  }
  mImageList.clear();
  mLoadingFrame = 0;
}

int LevelImageQueue::ShownCel(int celCount) const {
  // std::clamp needs a low bound no greater than its high one.
  if (celCount <= 0) return 0;
  return std::clamp(mLoadingFrame, 0, celCount - 1);
}

}  // namespace Kiln
