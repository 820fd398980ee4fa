#pragma once
// The decor shop: a better table set and the two decors of the restaurant the
// player is in. The player points at an item, selects it, reads its effect and
// price, and buys; the shop stays open until closed and fades like the
// equipment shop.
// Screens of other folders it reaches: board/Board.h, map/MapWnd.h.
#include <memory>
#include <string>

#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class Comics;
class ScreenHost;
class Graphics;
class Image;
class LevelDoor;
class ParticleEmitter;
class ParticleManager;
struct PlayerProfile;
struct TableUpgrade;

// A spot effect that the level's effect manager owns and may delete once it has
// burnt out. The shop forgets the pointer as soon as the manager drops it, so it
// never kills an emitter twice nor one that took a dropped one's address.
class SpotEffect {
 public:
  void Spawn(ParticleManager& manager, const ParticleEmitter* model, float x, float y);
  void Kill(ParticleManager& manager);
  // Call after every step of the manager.
  void ForgetIfDropped(const ParticleManager& manager);
  bool Live() const { return mEmitter != nullptr; }

 private:
  ParticleEmitter* mEmitter = nullptr;
};

class UpgradeFish : public Dialog {
 public:
  static constexpr int kBuyId = 0;
  static constexpr int kCloseId = 5;

  explicit UpgradeFish(ScreenHost* app);
  ~UpgradeFish() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void MouseMove(int x, int y) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;
  void ButtonReleased(int id) override;
  void RefreshButton();
  void UpdateCursor();

  // The table set on offer here, or null.
  const TableUpgrade* TableOfferHere();

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mBuyButton;
  std::unique_ptr<ButtonWidget> mCloseButton;
  std::string mTableTitle, mDecor1Title, mDecor2Title, mTipText, mHeartText;
  bool mClosing = false;
  int mAlpha = 0;
  int mTick = 0;
  bool mTableHover = false, mTableSelected = false;
  bool mDecor1Available = false, mDecor2Available = false;
  int mDecor1Price = 0, mDecor2Price = 0;
  std::unique_ptr<Comics> mComics;
  std::unique_ptr<Image> mTableImage, mUpgradedTableImage, mDecor1Icon, mDecor2Icon, mChairImage, mUpgradedChairImage;
  std::string mDescription, mTableDescription, mDecor1Description, mDecor2Description;
  bool mDecor1Hover = false, mDecor1Selected = false, mDecor2Hover = false, mDecor2Selected = false;
  SpotEffect mTableEffect, mDecor1Effect, mDecor2Effect;

 private:
  PlayerProfile* Player();
  LevelDoor* Door();
  int Restaurant();
  void StartClosing();
  void BuyTable();
  void BuyDecor(int which);
  void RefreshDecor(int which, bool selected);
  void DrawPage(Graphics* g);
  void DrawTables(Graphics* g);
  void DrawDecorIcon(Graphics* g, int which);
  void DrawInfo(Graphics* g);
};

// Opens the decor shop over the map, as its decor sign does.
UpgradeFish* OpenUpgradeFish(ScreenHost* app);

}  // namespace Kiln
