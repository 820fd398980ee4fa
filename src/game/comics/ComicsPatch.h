#pragma once
// Patch scripts: changes to a scene that is already loaded and may be running.
// A patch is bound to one scene; Load reads a script into commands without
// touching the scene, Apply carries them out once (pasting, deleting, replacing
// and changing nodes, placing track parts, adding variables and moving the start
// time) and frees them. Owners discard a patch with Clear, then delete it.
#include <memory>
#include <string>
#include <vector>

#include "game/comics/Comics.h"

namespace Kiln {

class XMLParser;

// One image element of a patch script: the image it pastes or whose name selects
// the scene nodes to act on, how, and (in its track lists) the parts to insert
// into, delete from or replace in those nodes' tracks.
class ComicsPatchCommand : public ComicsTrackLists {
 public:
  explicit ComicsPatchCommand(ComicsImage* image);
  ComicsPatchCommand(const ComicsPatchCommand&) = delete;
  ComicsPatchCommand& operator=(const ComicsPatchCommand&) = delete;
  // The image goes with the command only while the scene has not taken it.
  ~ComicsPatchCommand();

  ComicsImage* mImage;
  std::string mPaste = "end";  // "", "begin", "end", "after", "befor" or "%(name)"
  int mPasteIndex = -1;        // numeric placement; -1 none
  bool mReplace = false;
  bool mDelete = false;
  bool mChange = false;
  // The scene holds the image (in its list or among its retired nodes).
  bool mHandedOver = false;
};

class ComicsPatch : public ComicsEventPatch {
 public:
  ComicsPatch(ComicsHost* app, Comics* comics);
  ComicsPatch(const ComicsPatch&) = delete;
  ComicsPatch& operator=(const ComicsPatch&) = delete;
  ~ComicsPatch() override;

  // Appends the script's commands and variables to what earlier loads left. A file
  // that cannot be opened changes nothing. False on any fault, with the file (and
  // line where known) in GetErrorText; what was read before a fault stays, except
  // from a file past the bounds of kMaxComicsElements and kMaxComicsPictureBytes,
  // which adds nothing.
  bool Load(const std::string& fileName);
  bool Load(XMLParser& parser);
  const std::string& GetErrorText() const { return mError; }

  // A value text: a plain number, or "%" A, "+" or "-", and either "#" and one of
  // this patch's variables or one character and n for a random number below n.
  double EvalValue(const std::string& text) const;

  void Apply() override;
  // Frees the commands and forgets the variables (pictures the scene has been
  // given stay with it); the start time stays.
  void Clear();

  // Index of the first scene node of that name; the node count when none.
  size_t FindImage(const std::string& name) const;
  // The characters strictly between the first "(" and the first ")"; empty when
  // the text lacks either or has them the wrong way round.
  static std::string ExtractParenText(const std::string& text);

  ComicsHost* mApp;
  Comics* mComics;
  std::vector<std::unique_ptr<ComicsPatchCommand>> mCommands;
  std::vector<ComicsVarImagePart> mVarImageParts;
  int mStartTime = -1;

 private:
  void ApplyCommand(ComicsPatchCommand& command);
  void ReleaseOwnPictures();

  // Variables up to here have had their pictures handed to the scene.
  size_t mVarsHandedOver = 0;
  std::string mError;
};

}  // namespace Kiln
