#pragma once
// What a scene needs of the game around it. The game application implements
// every operation; test and tool hosts say what they do instead. There are no
// defaults: a host that forgets one does not compile.
#include <memory>
#include <string>

namespace Kiln {

class Comics;
class ComicsImage;
class Font;
class Graphics;
class Image;
class LanguageTable;
class MemoryImage;

// A customer figure shown by a scene node: the gameplay's animated customer,
// seen through what the scene asks of it.
class ComicsFigure {
 public:
  virtual ~ComicsFigure() = default;
  // 0 eat, 1 idle, 2 angry; a state the figure's type lacks changes nothing.
  virtual void SetAnime(int state) = 0;
  virtual void UpdateAnime() = 0;
  // The picture of the current animation frame; null when there is none.
  virtual Image* GetFrameImage() = 0;
  bool mMirrored = false;
};

// A patch script loaded for one of a scene's events. Applying it edits the scene.
class ComicsEventPatch {
 public:
  virtual ~ComicsEventPatch() = default;
  virtual void Apply() = 0;
};

class ComicsHost {
 public:
  virtual ~ComicsHost() = default;

  // A new picture owned by the caller; null when the file gives none.
  virtual MemoryImage* LoadImageFile(const std::string& fileName) = 0;
  // Resources by id; null and -1 when the resource manager does not hold the id.
  virtual Font* GetFont(const std::string& id) = 0;
  virtual int GetSound(const std::string& id) = 0;
  // The font that lays out the game-complete line; null skips the layout.
  virtual Font* GetLayoutFont() = 0;
  virtual void PlaySample(int soundId) = 0;

  // Null when there is no language table: texts then stay as written.
  virtual const LanguageTable* GetLanguageTable() = 0;
  // The game-complete screen's total, which the text "coin" stands for.
  virtual int GetGameCompleteTotal() = 0;

  // The customer figure of the running level's customer type of that name, in
  // the idle state; null when no type has the name. A scene script loads the
  // type's pictures (loadPictures); a patch shows those the level has loaded.
  virtual std::unique_ptr<ComicsFigure> CreateFigure(const std::string& personName, bool loadPictures) = 0;

  // A scene was loaded: the running level's own effects are dropped.
  virtual void ClearLevelEffects() = 0;
  // The patch script of an event, loaded for the scene; null when none loads.
  virtual std::unique_ptr<ComicsEventPatch> LoadEventPatch(Comics* scene, const std::string& fileName) = 0;
  // A procedure node reached its time ("Continue", "GameCompleteButton").
  virtual void RunProcedure(const std::string& param) = 0;
  // Drawings the game makes itself (the map's restaurants and level path).
  virtual void DrawProcedural(Graphics* g, const std::string& name) = 0;
  // The pixel hunt's hidden objects attached to a node, drawn just before the
  // node's own picture so that the picture covers them.
  virtual void DrawPixelObjects(Graphics* g, ComicsImage* node) = 0;
  // A scene file that could not be read whole, with its file and why: the
  // scene plays on without what was lost, and the player's report names it.
  virtual void ReportProblem(const std::string& text) = 0;
};

}  // namespace Kiln
