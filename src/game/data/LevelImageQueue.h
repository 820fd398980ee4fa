#pragma once
// The pictures a level needs beyond the resource groups: while the level is read
// every part that needs one queues a request, and the last step of the load
// fills them all in one pass while the screen shows a progress bar.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "game/data/LevelPictures.h"

namespace Kiln {

class Image;

// The owner's pointer that receives the image: a plain one whose owner frees
// the picture itself, or an owning one, whose old picture the new one replaces.
using ImageTarget = std::variant<Image**, std::unique_ptr<Image>*>;

struct ImageRequest {
  ImageTarget mTarget = static_cast<Image**>(nullptr);
  std::string mFileName;
};

// What the loading pass needs of the application and the screen.
class LevelImageLoader {
 public:
  virtual ~LevelImageLoader() = default;
  // A new image owned by the caller; null when the file cannot be read.
  virtual Image* LoadLevelImage(const std::string& fileName) = 0;
  // The progress frame moved on: the screen transition that draws it is dirty.
  virtual void LoadingFrameAdvanced() = 0;
  // Draws the screen once, so that the progress bar moves during the pass.
  virtual void RedrawLoadingScreen() = 0;
};

// One queue for every picture of the level: the level's own records queue
// plain targets, the dish, table and chair pictures owning ones.
class LevelImageQueue : public LevelPictureQueue {
 public:
  // The progress bar moves on every step-th image: count / 6, at least 1.
  static int ProgressStep(int queuedCount);

  // Appends a request and counts it.
  void Queue(Image** target, const std::string& fileName);
  void QueuePicture(std::unique_ptr<Image>* target, const std::string& fileName) override;
  void AddLoadingSteps(int count) override { AddToCount(count); }
  // Counts work that queues nothing (a table whose picture is not named still
  // takes a step of the progress bar).
  void AddToCount(int count) { mQueuedImageCount += count; }
  // Empties the queue and its count.
  void Clear();

  // Loads every request in queue order into its target (a missing file leaves
  // null), advancing the progress frame; then empties the queue and puts the
  // frame back to 0. The count stays until Clear.
  void LoadAll(LevelImageLoader& loader);

  // The cel of a progress picture with celCount cels to show for the current
  // frame: the frame can pass the picture's last cel, which then stays.
  int ShownCel(int celCount) const;

  std::vector<ImageRequest> mImageList;
  int mQueuedImageCount = 0;
  int mLoadingFrame = 0;
};

}  // namespace Kiln
