// After a script is read: pictures, picture references, particle effects, texts,
// the game-complete line, the restart and the event patches. And the one input a
// scene takes: a click.
#include "game/comics/Comics.h"
#include "game/comics/ComicsReading.h"
#include "graphics/Font.h"
#include "graphics/MemoryImage.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

namespace {

constexpr int kTextureFlag32 = 8;
constexpr float kParticleRate = 20.0f;

}  // namespace

// The caption "Game_Complete2", this node's total and the "Coin" picture make one
// line centred on x = 400. Only their x positions change.
void Comics::LayOutCoinLine(ComicsImage* node) {
  ComicsImage* caption = FindImage("Game_Complete2");
  Font* font = mApp ? mApp->GetLayoutFont() : nullptr;
  if (!caption || !font) return;
  caption->mText = ResolveText(caption->mText);
  const int captionWidth = font->StringWidth(caption->mText);
  int width = captionWidth + 5;
  ComicsImage* coin = FindImage("Coin");
  int totalWidth = 0;
  if (coin) {
    node->mText = ResolveText(node->mText);
    totalWidth = font->StringWidth(node->mText);
    width += totalWidth + 29;
  }
  caption->mX = 400 - width / 2;
  node->mX = captionWidth + caption->mX + 5;
  if (coin) coin->mX = totalWidth + node->mX + 4;
}

void Comics::FinishLoad(ComicsPictures& pictures) {
  if (mApp) mApp->ClearLevelEffects();
  for (size_t i = 0; i < mImages.size(); ++i) {
    ComicsImage* node = mImages[i];
    // "%#name": the picture of the named value (the last such record wins),
    // shared with the scene rather than owned by the node.
    if (node->mImageFile.size() >= 2 && node->mImageFile[0] == '%') {
      const std::string name = node->mImageFile.substr(2);
      MemoryImage* shared = nullptr;
      for (ComicsVarImagePart& part : mVarImageParts) {
        if (part.mName == name && part.mValueImage) shared = part.mValueImage;
      }
      if (shared) {
        node->mImage = shared;
        shared->mD3DFlags |= kTextureFlag32;
        node->mImageFile.clear();
      }
    }
    if (!node->mRectangle && !node->mImageFile.empty() && mApp) {
      node->mOwnedImage = pictures.Shared(node->mImageFile);
      node->mImage = node->mOwnedImage.get();
    }
    if (node->mIsText || node->mIsWrappedText) {
      if (node->mText == "coin") LayOutCoinLine(node);
      node->mText = ResolveText(node->mText);
    }
    if (node->mIsParticle) {
      node->mEmitter = nullptr;
      node->mParticleManager = std::make_unique<ParticleManager>(kParticleRate);
      node->mParticleTemplate =
          std::make_unique<ParticleEmitter>(node->mParticleFile.c_str(), node->mImage, kParticleRate, true);
    }
    for (int& tick : node->mPartTicks) tick = 0;
  }
  Restart();
  // The event list outlives loads: every event gets a fresh patch each time.
  for (size_t i = 0; i < mEvents.size(); ++i) {
    std::unique_ptr<ComicsEventPatch> patch;
    if (mApp) patch = mApp->LoadEventPatch(this, mEvents[i].mScriptFileName);
    mEvents[i].mPatch = std::move(patch);
  }
}

void Comics::MouseDown() {
  if (mPaused) EndPause();
  // By index: a patch may change the scene, though not its event list.
  for (size_t i = 0; i < mEvents.size(); ++i) {
    const ComicsEvent& event = mEvents[i];
    if (event.mType != "MouseDown" || event.mValue != "SetTime" || !event.mPatch) continue;
    std::shared_ptr<ComicsEventPatch> patch = event.mPatch;
    patch->Apply();
  }
}

}  // namespace Kiln
