#pragma once
// The equipment shop: coffee machine, battery and plate upgrades, and one
// recipe of the menu book. A modal page that fades in, sells and fades out;
// purchases change the current profile, which the game's next save keeps.
// Screens of other folders it reaches: board/Board.h, map/MapWnd.h.
#include <memory>
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/Dialog.h"

namespace Kiln {

class ButtonWidget;
class MapWnd;
class ScreenHost;
class Graphics;
struct MenuBookEntry;
struct PlayerProfile;
struct UpgradeEntry;
struct EquipmentItem;

class UpgradeWnd : public Dialog {
 public:
  static constexpr int kBuy1Id = 0;
  static constexpr int kBuy2Id = 1;
  static constexpr int kCloseId = 4;

  // The map whose menu book it sells from.
  UpgradeWnd(ScreenHost* app, MapWnd& map, int kind, int restaurant, int entryIndex);
  ~UpgradeWnd() override;

  void Update() override;
  void Draw(Graphics* g) override;
  void KeyDown(int keyCode) override;
  void ButtonReleased(int id) override;
  void RefreshButtons();

  ScreenHost* mApp;
  std::unique_ptr<ButtonWidget> mBuyButton1;
  std::unique_ptr<ButtonWidget> mBuyButton2;
  std::unique_ptr<ButtonWidget> mCloseButton;
  bool mClosing = false;
  int mAlpha = 0;
  int mTick = 0;
  int mPercent = 0;
  int mKind;
  int mRestaurant;
  int mEntryIndex;
  int mDishImageY = 70;
  int mCenterY = 0;
  int mCloseButtonY = 520;
  std::string mPlateUpgrade1Description;
  std::string mPlateUpgrade2Text;
  std::string mPlateUpgrade2Description;
  std::string mDishCostText;
  std::string mDishMenuPriceText;

 private:
  MapWnd& mMap;
  void StartClosing();
  void BuyLevel(int button);
  void BuyDish();
  void RefuseDish();
  void PlaceDishButton();
  PlayerProfile* Player();
  const MenuBookEntry* Entry() const;
  const std::vector<UpgradeEntry>* Table(int index) const;
  void DrawDevicePage(Graphics* g);
  void DrawItemRow(Graphics* g, int row, const EquipmentItem& item);
  void DrawDish(Graphics* g);
};

}  // namespace Kiln

namespace Kiln {
// Opens the equipment shop over the map, as its signs and menu book do: kind 8
// sells menu-book entry entryIndex, the others take -1.
UpgradeWnd* OpenUpgradeWnd(ScreenHost* app, MapWnd& map, int kind, int entryIndex);
}  // namespace Kiln
