// Carrying a patch out on its scene, between two scene ticks: variables, pasted,
// deleted, replaced and changed nodes, track parts, and a later start time.
//
// Nothing a patch takes out of the scene list is freed there: owners may hold
// nodes they found by name, and changed nodes may show a patch image's picture.
// Such nodes, and command images that never enter the list, join the scene's
// retired nodes and go when the scene is cleared.
#include <climits>
#include <set>

#include "game/comics/ComicsPatch.h"
#include "graphics/MemoryImage.h"

namespace Kiln {

namespace {

// A part's time counts from the target's clock at the moment of the patch.
int AddClamped(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

bool InRange(int index, size_t size, bool endAllowed) {
  return index >= 0 && (static_cast<size_t>(index) < size || (endAllowed && static_cast<size_t>(index) == size));
}

// Places one kind of a command's parts in a target's track. An index outside the
// track leaves that part out; "after" and "befor" name no place in a track.
template <class Part>
void PlaceParts(std::vector<Part>& track, const std::vector<Part>& parts, int clock, bool setClock) {
  if (parts.empty()) return;
  for (Part part : parts) {
    part.mTime = AddClamped(part.mTime, clock);
    if (part.mDeleteIndex != -1) {
      if (InRange(part.mDeleteIndex, track.size(), false)) track.erase(track.begin() + part.mDeleteIndex);
    } else if (part.mReplaceIndex != -1) {
      if (InRange(part.mReplaceIndex, track.size(), false)) track[part.mReplaceIndex] = part;
    } else if (part.mPaste == "begin") {
      track.insert(track.begin(), part);
    } else if (part.mPaste == "end") {
      track.push_back(part);
    } else if (part.mPaste.empty() && InRange(part.mPasteIndex, track.size(), true)) {
      track.insert(track.begin() + part.mPasteIndex, part);
    }
  }
  if (setClock && !track.empty()) track[0].mTrackTick = clock;
}

void PlaceAllParts(ComicsTrackLists& target, int clock, const ComicsTrackLists& c) {
  PlaceParts(target.mMoveParts, c.mMoveParts, clock, true);
  PlaceParts(target.mTransparencyParts, c.mTransparencyParts, clock, true);
  PlaceParts(target.mScaleParts, c.mScaleParts, clock, true);
  PlaceParts(target.mDegreeParts, c.mDegreeParts, clock, true);
  PlaceParts(target.mRGBParts, c.mRGBParts, clock, true);
  PlaceParts(target.mSoundParts, c.mSoundParts, clock, false);
  PlaceParts(target.mAnimeParts, c.mAnimeParts, clock, true);
}

// The attributes a changing command gives; -1 (or nothing) means not given.
void CopyChanges(ComicsImage& target, const ComicsImage& source) {
  if (source.mImage) {
    // The target keeps the command's picture alive after the patch is gone.
    target.mImage = source.mImage;
    target.mOwnedImage = source.mOwnedImage;
  }
  if (source.mRed >= 1) target.mRed = source.mRed;
  if (source.mGreen >= 1) target.mGreen = source.mGreen;
  if (source.mBlue >= 1) target.mBlue = source.mBlue;
  if (source.mVisible) target.mVisible = true;
  if (source.mX != -1.0) target.mX = source.mX;
  if (source.mY != -1.0) target.mY = source.mY;
  if (source.mAngle != -1.0) target.mAngle = source.mAngle;
  if (source.mScale != -1.0) target.mScale = source.mScale;
  if (source.mAlpha != -1) target.mAlpha = source.mAlpha;
  if (source.mSoundId != -1) target.mSoundId = source.mSoundId;
  if (source.mTime != -1) target.mTime = source.mTime;
  if (!source.mStartAnimeName.empty()) target.mStartAnimeName = source.mStartAnimeName;
}

}  // namespace

ComicsPatchCommand::ComicsPatchCommand(ComicsImage* image) : mImage(image) {}

ComicsPatchCommand::~ComicsPatchCommand() {
  if (!mHandedOver) delete mImage;
}

ComicsPatch::ComicsPatch(ComicsHost* app, Comics* comics) : mApp(app), mComics(comics) {}

ComicsPatch::~ComicsPatch() {
  mCommands.clear();
  ReleaseOwnPictures();
}

void ComicsPatch::ReleaseOwnPictures() {
  // Only pictures of variables read since the last Apply are still the patch's.
  std::set<MemoryImage*> pictures;
  for (size_t i = mVarsHandedOver; i < mVarImageParts.size(); ++i) pictures.insert(mVarImageParts[i].mValueImage);
  for (MemoryImage* picture : pictures) delete picture;
}

void ComicsPatch::Clear() {
  mCommands.clear();
  ReleaseOwnPictures();
  mVarImageParts.clear();
  mVarsHandedOver = 0;
}

double ComicsPatch::EvalValue(const std::string& text) const {
  return EvalSumText(text, [this](const std::string& name) {
    for (const ComicsVarImagePart& part : mVarImageParts) {
      if (part.mName == name) return part.mValue;
    }
    return 0;
  });
}

size_t ComicsPatch::FindImage(const std::string& name) const {
  const std::vector<ComicsImage*>& images = mComics->mImages;
  for (size_t i = 0; i < images.size(); ++i) {
    if (images[i]->mName == name) return i;
  }
  return images.size();
}

std::string ComicsPatch::ExtractParenText(const std::string& text) {
  const size_t open = text.find('(');
  const size_t close = text.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return text.substr(open + 1, close - open - 1);
}

void ComicsPatch::Apply() {
  Comics& scene = *mComics;
  scene.mVarImageParts.insert(scene.mVarImageParts.end(), mVarImageParts.begin(), mVarImageParts.end());
  mVarsHandedOver = mVarImageParts.size();
  for (const std::unique_ptr<ComicsPatchCommand>& command : mCommands) ApplyCommand(*command);
  if (mStartTime != -1 && mStartTime > scene.mTick) {
    scene.mStartTime = mStartTime;
    scene.Restart();
  }
  while (!mCommands.empty()) mCommands.pop_back();
}

void ComicsPatch::ApplyCommand(ComicsPatchCommand& command) {
  std::vector<ComicsImage*>& list = mComics->mImages;
  ComicsImage* image = command.mImage;
  auto handOver = [&](size_t at) {
    list.insert(list.begin() + static_cast<long>(at), image);
    command.mHandedOver = true;
  };

  // The paste; a numeric or "%" place that does not exist pastes nothing.
  const std::string& paste = command.mPaste;
  if (paste.empty()) {
    if (InRange(command.mPasteIndex, list.size(), true)) handOver(command.mPasteIndex);
  } else if (paste == "begin") {
    handOver(0);
  } else if (paste == "end") {
    handOver(list.size());
  } else if (paste[0] == '%' && paste.find('(') < paste.find(')') && paste.find(')') != std::string::npos) {
    handOver(FindImage(ExtractParenText(paste)));
  }

  const std::string name = image->mName;
  const bool insertNext = paste == "after" || paste == "befor";
  for (size_t i = 0; !name.empty() && i < list.size();) {
    ComicsImage* target = list[i];
    if (target->mName != name) {
      ++i;
      continue;
    }
    if (command.mDelete) {
      list.erase(list.begin() + static_cast<long>(i));
      mComics->mRetiredImages.push_back(target);
      continue;
    }
    if (command.mReplace) {
      // The command's image stands in the list once: later namesakes stay.
      if (target == image) {
        image->ClearTracks();
      } else if (!command.mHandedOver) {
        list[i] = image;
        image->ClearTracks();
        command.mHandedOver = true;
        mComics->mRetiredImages.push_back(target);
      }
      ++i;
      continue;
    }
    size_t at = i;
    size_t next = i + 1;
    if (insertNext && !command.mHandedOver) {
      // Only the first namesake gets the image; the scan steps over the pair.
      image->ClearTracks();
      if (paste == "after") {
        handOver(i + 1);
      } else {
        handOver(i);
      }
      next = i + 2;
    }
    ComicsImage& scanned = *list[at];
    if (command.mChange) CopyChanges(scanned, *image);
    PlaceAllParts(scanned, scanned.mClock, command);
    i = next;
  }
  if (!command.mHandedOver) {
    mComics->mRetiredImages.push_back(image);
    command.mHandedOver = true;
  }
}

}  // namespace Kiln
