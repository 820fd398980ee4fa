#pragma once
// The developer's animation editor inside a level: three preview customers play
// the three animations of one customer set, a strip of sets, a grid of the edited
// animation's states and one of the set's pictures. Clicks pick and assign,
// double clicks ask for times, picture names and offsets, Insert and Delete add
// and remove states, and every change is written to the set's file at once.
//
// It writes data files, so it acts only while the level is in editor mode, and
// each write goes through a temporary file that replaces the old one whole.
// Its previews are the dining room's people (dining/Person.h,
// dining/PersonAnime.h), standing in the room it is given.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/level/dining/Person.h"

namespace Kiln {

class Graphics;
class Image;
class DiningRoom;
class PersonAnime;
struct LevelRun;
struct RunCatalogues;

class AnimationEditor {
 public:
  // Screen areas (800 x 600).
  static constexpr int kColumnWidth = 150;
  static constexpr int kSlot = 50;
  static constexpr int kGridColumns = 12;
  static constexpr int kGridSlots = 36;
  static constexpr int kStripX = 200, kStripSlots = 10;
  static constexpr int kStateGridY = 200, kImageGridY = 400;

  // What the editor needs of the program: the text prompt (an empty answer
  // means cancelled), picture loading by name without extension (null when it
  // cannot be loaded) and the file test.
  struct Services {
    std::function<std::string(const std::string& title, const std::string& label, const std::string& text)> mAsk;
    std::function<std::unique_ptr<Image>(const std::string& name)> mLoadImage;
    std::function<bool(const std::string& path)> mFileExists;
  };

  // The previews stand in the dining room (for its look, never at its tables);
  // the editor mode is the run's, which the editor turns on when it opens.
  AnimationEditor(const DiningRoom& room, LevelRun& run, RunCatalogues& catalogues, Services services);
  ~AnimationEditor();

  // Loads every set's pictures, makes the previews and puts the level in editor mode.
  void Open();
  void UpdateHover(int x, int y);
  void MouseDown(int x, int y, int clickCode);
  void KeyDown(int key);
  void AddImage();
  void DeleteImage();
  // The editor's buttons 4 to 13 (strip, scrolls, insert, delete, add and delete image).
  void Button(int id);
  // Steps the previews (the only thing that moves in editor mode).
  void Update();
  void Draw(Graphics* g);

  int GetEditorSet() const { return mEditorSet; }
  int GetEditorAnime() const { return mEditorAnime; }
  PersonAnime* EditedSet();
  const PersonAnime* EditedSet() const;
  std::vector<std::unique_ptr<Person>>& Previews() { return mPreviews; }

  int mEditorSet = 0;
  int mEditorAnime = 0;
  int mEditorState = -1;
  int mEditorImage = -1;
  int mEditorHoverPerson = -1;
  int mEditorHoverState = -1;
  int mEditorHoverImage = -1;
  int mEditorClickedImage = -1;
  int mEditorHoverSet = -1;
  int mEditorFirstSet = 0;
  int mEditorStateScroll = 0;
  int mEditorImageScroll = 0;
  int mMouseX = 0, mMouseY = 0;
  // The last write's failure, for the developer ("" after a good one).
  std::string mSaveError;

 private:
  int SetCount() const;
  int StateCount() const;
  int ImageCount() const;
  bool Save();
  // A number from the prompt; the value stays when the text is not one.
  void AskNumber(const std::string& title, const std::string& label, int* value);
  bool ReplaceImage(int index);
  void RestartPreviews();
  void ShowSet(int set);
  int GridSlot(int x, int y, int gridY, int scroll, int count) const;

  const DiningRoom& mRoom;
  LevelRun& mRun;
  RunCatalogues& mCatalogues;
  Services mServices;
  // Kept apart from the level's own customers, whose tables point at them.
  std::vector<std::unique_ptr<Person>> mPreviews;
  Person* mHoveredPerson = nullptr;
};

}  // namespace Kiln
