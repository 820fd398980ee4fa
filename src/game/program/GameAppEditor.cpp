// The in-level animation editor is a developer's tool: it opens only through
// the developer keys, and only over a level on screen.
#include "game/level/LevelDoor.h"
#include "game/program/GameApp.h"
#include "game/screens/board/Board.h"
#include "game/screens/board/BoardInterface.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr int kEditorKey = 'E';
}  // namespace

bool GameApp::DebugKeyDown(int key) {
  if (key == kEditorKey && mWidgetManager->mKeysHeld[KEYCODE_CONTROL] && OpenAnimationEditor()) return true;
  return KilnAppBase::DebugKeyDown(key);
}

bool GameApp::OpenAnimationEditor() {
  if (mBoard == nullptr || mBoardInterface == nullptr || mBoardInterface->mWidgetManager == nullptr) return false;
  AnimationEditor::Services services;
  services.mAsk = [this](const std::string& title, const std::string& label, const std::string& text) {
    return AskForText(title, label, text);
  };
  services.mLoadImage = [this](const std::string& name) { return std::unique_ptr<Image>(LoadImageFile(name)); };
  services.mFileExists = [this](const std::string& path) { return FileExists(path); };
  if (!mBoard->Door().OpenEditor(std::move(services))) return false;
  mBoardInterface->ShowEditorButtons(true);
  MarkAllDirty();
  return true;
}

}  // namespace Kiln
