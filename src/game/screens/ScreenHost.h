#pragma once
// What the screens need of the application around them: texts and sounds, the
// players and their saves, the high scores, dialogs, screen changes, music and
// the trophy room's scene. The game's application object implements it.
//
// The screens' folders stand in floors, bottom to top: board, map, windows,
// results, shops, title. A screen reaches the screens below it through what the
// application hands it when it builds them; a window of a higher floor that a
// lower screen opens (the board's result windows, the menu's windows, the
// map's shops) it asks this host for, and the board asks it what it needs of
// the map.
//
// A screen plays a level, so the host is also the level's host. It hands out
// no whole object: the level is reached through its door, and the framework
// through the few small parts the screens use (the settings, the save files,
// picture loading).
#include <string>
#include <vector>

#include "base/Buffer.h"

#include "game/data/HighScores.h"
#include "game/data/PlayerProfile.h"
#include "game/level/LevelHost.h"
#include "game/level/RunCatalogues.h"

namespace Kiln {

class Board;
class ComicsHost;
class Comics;
class Dialog;
class ResourceHost;
class LevelDoor;
class MapWnd;
class MemoryImage;
class Widget;
class WidgetManager;

// Dialog ids of the game's windows.
enum GameDialogId : int {
  DIALOG_OPTIONS = 8,
  DIALOG_CONFIRM_TITLE = 108,
  DIALOG_MENU = 1005,          // in-game menu and player list
  DIALOG_LEVEL_FAILED = 1006,  // also the name entry
  DIALOG_NAME_ENTRY = 1006,
  DIALOG_CONTINUE = 1008,
  DIALOG_HIGH_SCORES = 1009,
  DIALOG_LEVEL_COMPLETE = 1016,
  DIALOG_HOW_TO_PLAY = 1025,  // also the equipment shop
  DIALOG_CREDITS = 1040,
  DIALOG_MINI_GAME = 1050,
  DIALOG_REPLAY = 1066,
  DIALOG_TROPHY_ROOM = 1090,
  DIALOG_DECOR_SHOP = 1100,
};

// The player's sound and screen settings, as the options window shows and
// changes them.
class ScreenSettings {
 public:
  virtual double MusicVolume() = 0;
  virtual double SfxVolume() = 0;
  virtual void ChangeMusicVolume(double volume) = 0;
  virtual void ChangeSfxVolume(double volume) = 0;
  virtual bool Windowed() const = 0;
  // The last switch to a window failed: the screen stays full.
  virtual bool WindowedRefused() const = 0;
  virtual bool Drawing3D() const = 0;
  virtual bool Drawing3DSupported() = 0;
  virtual bool Drawing3DRecommended() = 0;
  virtual void ChangeScreenMode(bool windowed, bool want3D) = 0;

 protected:
  ~ScreenSettings() = default;
};

// The files of the players' saves, through the framework's file layer.
class SaveFiles {
 public:
  virtual bool SaveFileExists(const std::string& fileName) = 0;
  virtual bool ReadSaveFile(const std::string& fileName, Buffer* bytes) = 0;
  virtual bool WriteSaveFile(const std::string& fileName, const Buffer& bytes) = 0;
  virtual bool EraseSaveFile(const std::string& fileName) = 0;

 protected:
  ~SaveFiles() = default;
};

class ScreenHost : public LevelHost {
 public:
  // ===== Texts, pictures and notes ==============================================
  // The language text by number, or by marker name (the marker itself when unknown).
  virtual const std::string& GetText(int number) const = 0;
  virtual std::string GetTextByMarker(const std::string& marker) const = 0;
  // A picture from the data folder, owned by the caller; null when it cannot be read.
  virtual MemoryImage* LoadImageFile(const std::string& fileName) = 0;
  // The run's catalogues (dishes, equipment, customers, effects), loaded once.
  virtual RunCatalogues& Catalogues() = 0;

  // ===== Players, saves and high scores =========================================
  // The current player; null when there is none.
  virtual PlayerProfile* CurrentPlayer() = 0;
  virtual PlayerRoster& Roster() = 0;
  virtual bool PlayerNameExists(const std::string& name) const = 0;
  // The folder of "players.dat" and the players' own save files.
  virtual const std::string& SaveFolder() const = 0;
  virtual void SavePlayers() = 0;
  // After a purchase: what the player owns now is what a restart returns to.
  virtual void KeepPurchases() = 0;
  virtual HighScoreTable& HighScores() = 0;
  virtual void SaveHighScores() = 0;
  virtual void AddDefaultHighScores() = 0;
  // The name the player typed in the last name entry.
  virtual void SetEnteredText(const std::string& text) = 0;
  // The door to the board's level; null before the screens exist.
  virtual LevelDoor* Door() const = 0;
  // What the level needs to know about the screens as they stand now; the
  // board hands it in with every update, start and command.
  virtual ScreenFacts LevelScreenFacts() const = 0;

  // ===== The trophy room's scene ================================================
  virtual Comics* TrophyScene() = 0;
  // The scene rebuilt for the current player: every trophy script applied afresh.
  virtual void ResetTrophyScene() = 0;
  // Applies the scripts of trophies won since the scene was last shown.
  virtual void ApplyCupScripts() = 0;

  // ===== Dialogs and focus ======================================================
  virtual void AddDialog(int id, Dialog* dialog) = 0;
  virtual Dialog* GetDialog(int id) = 0;
  virtual bool KillDialog(int id) = 0;
  virtual bool KillDialogObject(Dialog* dialog) = 0;
  // A message window with the framework's look.
  virtual Dialog* DoDialog(int id, bool isModal, const std::string& header, const std::string& lines,
                           const std::string& footer, int buttonMode) = 0;
  // Modal question; true when the player confirmed and the return has started.
  virtual bool ConfirmExitToTitle() = 0;
  // Gives the keyboard back to the level.
  virtual void FocusBoardInterface() = 0;
  // The map's and the pixel hunt's clicks ask the level's tutorial.
  virtual bool CheckHintDone(int x, int y, int click) = 0;
  virtual WidgetManager& Widgets() = 0;
  virtual ScreenSettings& Settings() = 0;
  virtual SaveFiles& Files() = 0;

  // ===== The framework's window and life, for the title and loading screens ====
  // Pictures and logos as display pictures, without the game's notes.
  virtual ResourceHost& Pictures() = 0;
  virtual const std::string& ProductVersion() const = 0;
  virtual int ScreenWidth() const = 0;
  // The loading thread's progress, 0 to 1.
  virtual double LoadingProgress() = 0;
  // Deletes the widget once the update that asks has unwound.
  virtual void DeleteAfterUpdate(Widget* widget) = 0;
  // Opens the page in the system's browser; the program goes on.
  virtual void OpenWebPage(const std::string& url) = 0;
  // Ends the program from the title's exit button.
  virtual void Quit() = 0;

  // ===== Screen changes =========================================================
  // Starts a screen change through the one transition.
  virtual void StartTransition(const std::vector<Widget*>& add, const std::vector<Widget*>& remove, Widget* target) = 0;
  // After the last level the map leads on to the ending, unless told not to.
  virtual void ShowMap(bool toEndingWhenDone = true) = 0;
  // Title, high-score table and name entry for the finished game's score.
  virtual void ReturnToTitleWithScore() = 0;
  // A level's scene is waiting to play on the map before the level starts.
  virtual bool MapScenePending() const = 0;
  // The level's scene file that plays on the map before the current level.
  virtual std::string GetLevelComicsFile() = 0;
  // The title screen is up (a window over it dims the title).
  virtual bool TitleShown() const = 0;
  // Builds the long-lived screens once the loading screen lets go.
  virtual void CreateScreens() = 0;

  // ===== Music ==================================================================
  virtual void PlayComposition(const std::string& name) = 0;
  // Fades every playing track out quickly, ahead of a result or a screen change.
  virtual void FadeOutMusic() = 0;

  // ===== The screen change ======================================================
  // The change under way (its target, which may change as it goes) asks the
  // screens it changes between. At its midpoint, while the screen is black and
  // before the swap: the ending's scene starts, the map drops or readies its
  // scenes and view, and the level starts when one is due.
  virtual void ScreenChangeMidpoint() = 0;
  // Once it has ended: the board's dimming goes, and a level left while paused
  // opens its menu.
  virtual void ScreenChangeEnded() = 0;
  // The loading picture is for screens that load; not for the title, a shop
  // view or a scene about to play.
  virtual bool ScreenChangeShowsLoadingPicture() const = 0;

  // ===== Screens of higher floors that a lower one opens or asks ================
  // The result window of the level the board plays, registered and given the
  // keyboard: won (dialog 1016) and lost (dialog 1006).
  virtual void OpenLevelCompleteWindow(Board& board) = 0;
  virtual void OpenGameOverWindow(Board& board) = 0;
  // The in-game menu's windows: the options, how to play, the trophy room.
  virtual void OpenOptionsWindow() = 0;
  virtual void OpenHowToPlayWindow() = 0;
  virtual void OpenTrophyRoomWindow() = 0;
  // The map's shops: the equipment shop of that kind (with the menu book's dish
  // for the recipe shop, else -1) and the decor shop.
  virtual void OpenEquipmentShop(MapWnd& map, int kind, int dish) = 0;
  virtual void OpenDecorShop() = 0;
  // What the board needs of the map: a finished level is being played again;
  // the restaurant changed, so the map's pictures follow; the level's scene on
  // the map is over, so the shop's scene goes. No map yet: not replaying, and
  // nothing to do.
  virtual bool MapReplaying() const = 0;
  virtual void UpdateMapPictures() = 0;
  virtual void DropMapShopScene() = 0;
};

}  // namespace Kiln
