/*
 * Lets a test load a scene script, step it and read back what the scene asked for, with no real
 * game behind it. The scene calls the host through the ComicsHost interface. The host answers
 * lookups from maps that a test may fill beforehand, and logs requests in public vectors and
 * counters. Figures and patches it creates keep raw pointers into the host or the scene, so they
 * must not be used after either is gone. The test base declares the host before the scene, because
 * the scene is built from its address and must be destroyed first.
 */
#pragma once
// A scene host that records what scenes ask of the game, a customer figure and an
// event patch to go with it, and a test base that writes scripts into a fresh
// working folder and loads them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "game/comics/Comics.h"
#include "game/data/LanguageTable.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "support/Pixels.h"
#include "support/ResourceFixture.h"
#include "support/StubFont.h"

namespace comicstest {

class FakeFigure : public Kiln::ComicsFigure {
 public:
  explicit FakeFigure(std::vector<int>* states) : mStates(states) { mFrame = testsupport::MakeImage(6, 4, 0xFF0000FF); }
  void SetAnime(int state) override { mStates->push_back(state); }
  void UpdateAnime() override { ++mAnimeTicks; }
  Kiln::Image* GetFrameImage() override { return mFrame.get(); }

  // Not owned. It points at the host's mFigureStates, so the states of all figures from one host
  // end up in a single list in call order.
  std::vector<int>* mStates;
  int mAnimeTicks = 0;
  std::unique_ptr<Kiln::MemoryImage> mFrame;
};

// Stands for a patch script that skips ahead: it moves the start time and restarts.
class SkipPatch : public Kiln::ComicsEventPatch {
 public:
  SkipPatch(Kiln::Comics* scene, int* applied) : mScene(scene), mApplied(applied) {}
  void Apply() override {
    ++*mApplied;
    // The start time moves before the restart, so Restart runs with the new value in place. The
    // steps add up: two calls of Apply on one scene move it by 200.
    mScene->mStartTime += 100;
    mScene->Restart();
  }
  Kiln::Comics* mScene;
  int* mApplied;
};

class RecordingHost : public Kiln::ComicsHost {
 public:
  RecordingHost() {
    mFonts["FONT_PLAIN"] = &mFont;
    mSounds["SOUND_BELL"] = 7;
    mSounds["SOUND_DRUM"] = 9;
    mPictures["pics/green.png"] = 0xFF00FF00;
    mPictures["pics/value.png"] = 0xFFFFFF00;
  }

  Kiln::MemoryImage* LoadImageFile(const std::string& fileName) override {
    mLoaded.push_back(fileName);
    auto found = mPictures.find(fileName);
    if (found == mPictures.end()) return nullptr;
    // Every call makes a new 6 by 6 image, and release() leaves its deletion to the caller. An
    // unknown name gives null, but is logged all the same.
    return testsupport::MakeImage(6, 6, found->second).release();
  }
  Kiln::Font* GetFont(const std::string& id) override {
    auto found = mFonts.find(id);
    return found == mFonts.end() ? nullptr : found->second;
  }
  int GetSound(const std::string& id) override {
    auto found = mSounds.find(id);
    // -1 marks an unknown sound; the known ids here are 7 and 9.
    return found == mSounds.end() ? -1 : found->second;
  }
  Kiln::Font* GetLayoutFont() override { return &mFont; }
  void PlaySample(int soundId) override { mPlayed.push_back(soundId); }
  const Kiln::LanguageTable* GetLanguageTable() override { return mTable.get(); }
  int GetGameCompleteTotal() override { return mTotal; }
  std::unique_ptr<Kiln::ComicsFigure> CreateFigure(const std::string& name, bool loadPictures) override {
    // Another name returns before the log entry, so mFigurePictureLoads has one entry per figure
    // really made.
    if (name != "Waiter") return nullptr;
    mFigurePictureLoads.push_back(loadPictures);
    return std::make_unique<FakeFigure>(&mFigureStates);
  }
  void ClearLevelEffects() override { ++mEffectClears; }
  std::unique_ptr<Kiln::ComicsEventPatch> LoadEventPatch(Kiln::Comics* scene, const std::string& fileName) override {
    mPatchFiles.push_back(fileName);
    return std::make_unique<SkipPatch>(scene, &mPatchesApplied);
  }
  void RunProcedure(const std::string& param) override { mProcedures.push_back(param); }
  void DrawProcedural(Kiln::Graphics*, const std::string& name) override { mProceduralDraws.push_back(name); }
  void DrawPixelObjects(Kiln::Graphics*, Kiln::ComicsImage* node) override { mPixelObjectDraws.push_back(node); }
  void ReportProblem(const std::string& text) override { mProblems.push_back(text); }

  testsupport::StubFont mFont{8, 10, 10};
  std::map<std::string, Kiln::Font*> mFonts;
  std::map<std::string, int> mSounds;
  std::map<std::string, uint32_t> mPictures;
  // Null until a test fills it, and GetLanguageTable then returns null as well.
  std::unique_ptr<Kiln::LanguageTable> mTable;
  int mTotal = 0;
  std::vector<std::string> mLoaded;
  std::vector<int> mPlayed;
  std::vector<int> mFigureStates;
  std::vector<bool> mFigurePictureLoads;
  int mEffectClears = 0;
  std::vector<std::string> mPatchFiles;
  int mPatchesApplied = 0;
  std::vector<std::string> mProcedures;
  std::vector<std::string> mProceduralDraws;
  std::vector<Kiln::ComicsImage*> mPixelObjectDraws;
  std::vector<std::string> mProblems;
};

class ComicsTest : public restest::ResourceTest {
 protected:
  // Writes the script as "levels/<name>" and loads it into mScene.
  bool Load(const std::string& body, const std::string& name = "scene.xml") {
    mDir.Write("levels/" + name, body);
    return mScene.LoadScript("levels/" + name);
  }
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) mScene.Update();
  }
  // at() throws on a bad index, so a wrong node number ends the test instead of reading past the
  // list.
  Kiln::ComicsImage& Node(size_t index) { return *mScene.mImages.at(index); }

  RecordingHost mHost;
  Kiln::Comics mScene{&mHost};
};

}  // namespace comicstest
