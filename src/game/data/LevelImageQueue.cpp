/*
 * Collects picture requests and fills them in one pass. Queuing stores only the target's address
 * and LoadAll writes through it later, so each target must stay in place until then. The count,
 * which can differ from the number of requests, sets how often the progress frame moves.
 */
#include "game/data/LevelImageQueue.h"

#include <algorithm>

#include "graphics/Image.h"

namespace Kiln {

int LevelImageQueue::ProgressStep(int queuedCount) {
  // With 60 counted the step is 10, so 25 requests move the frame at indexes 0, 10 and 20. Below 6
  // the division gives 0, which LoadAll could not use as a divisor.
  const int step = queuedCount / 6;
  return step > 0 ? step : 1;
}

void LevelImageQueue::Queue(Image** target, const std::string& fileName) {
  mImageList.push_back({target, fileName});
  ++mQueuedImageCount;
}

void LevelImageQueue::QueuePicture(std::unique_ptr<Image>* target, const std::string& fileName) {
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
    std::unique_ptr<Image> image(loader.LoadLevelImage(request.mFileName));
    // A request with a null target is still loaded, but its image is freed at the end of this
    // turn.
    if (auto* plain = std::get_if<Image**>(&request.mTarget); plain != nullptr && *plain != nullptr) {
      **plain = image.release();
    } else if (auto* owning = std::get_if<std::unique_ptr<Image>*>(&request.mTarget);
               owning != nullptr && *owning != nullptr) {
      **owning = std::move(image);
    }
    loader.RedrawLoadingScreen();
  }
  mImageList.clear();
  mLoadingFrame = 0;
}

int LevelImageQueue::ShownCel(int celCount) const {
  if (celCount <= 0) return 0;
  return std::clamp(mLoadingFrame, 0, celCount - 1);
}

}  // namespace Kiln
