/*
 * Shared pieces for the shop pages: a price group drawn with its coin, ready-made buttons, and the
 * steps that open a shop or follow a purchase. Text measuring gives 0 for a null font, so layout
 * sums still work without one. Buttons are built at the origin and left for the page to place.
 */
#include "game/screens/shops/ShopDrawing.h"

#include "base/Common.h"
#include "game/data/AlignedText.h"
#include "game/data/LanguageTable.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/DialogParts.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

int TextWidth(Font* font, const std::string& text) { return font != nullptr ? font->StringWidth(text) : 0; }
int FontHeight(Font* font) { return font != nullptr ? font->GetHeight() : 0; }

Color ShopNoteColor(int alpha) { return Color(140, 230, 120, alpha); }

void DrawPriceGroup(Graphics* g, Font* measureFont, Font* drawFont, const std::string& label, int amount, int x, int y,
                    const Color& color) {
  const std::string value = CoinText(amount);
  // The blank is measured with the label so the amount starts just after it. With a text width of
  // 60, a coin 20 wide and x at 400, left is 360 and the coin lands at 429.
  const int labelWidth = TextWidth(measureFont, label + " ");
  const int groupWidth = TextWidth(measureFont, label + " " + value);
  const int left = x - (groupWidth + ImageWidth(IMAGE_COIN_SMALL)) / 2;
  DrawAlignedText(g, drawFont, label, left, y, color, -1);
  DrawAlignedText(g, drawFont, value, left + labelWidth, y, color, -1);
  if (IMAGE_COIN_SMALL != nullptr)
    g->DrawImage(IMAGE_COIN_SMALL, left + groupWidth + 9, y - ImageHeight(IMAGE_COIN_SMALL) + 4);
}

std::unique_ptr<ButtonWidget> MakeShopButton(int id, ButtonListener* listener, const std::string& label,
                                             bool canDisable) {
  auto button = std::make_unique<ButtonWidget>(id, listener);
  button->mButtonImage = IMAGE_SMBUTTON;
  button->mOverImage = IMAGE_SMBUTTON_OVER;
  button->mDownImage = IMAGE_SMBUTTON_DOWN;
  // Only a button that can be disabled gets this picture; the others leave the field untouched.
  if (canDisable) button->mDisabledImage = IMAGE_SMBUTTON_DISABLED;
  button->SetFont(FONT_DEFAULT_BLUE);
  for (int colour = 0; colour < 3; ++colour) button->SetColor(colour, Color::White);
  button->ShowHandCursor(true);
  button->mLabel = label;
  button->Resize(0, 0, ImageWidth(IMAGE_SMBUTTON), ImageHeight(IMAGE_SMBUTTON));
  return button;
}

void ShowShop(ScreenHost* app, int dialogId, Dialog* shop) {
  app->AddDialog(dialogId, shop);
  app->Widgets().SetFocusWidget(shop);
  const int w = ImageWidth(IMAGE_MONITOR);
  // Centres the shop on x 400: a monitor 600 wide starts at 100.
  shop->Resize(400 - w / 2, 0, w, ImageHeight(IMAGE_MONITOR));
  app->PlaySample(SOUND_CLICK);
}

void RingUpPurchase(ScreenHost* app) {
  app->PlaySample(SOUND_BUY);
  app->KeepPurchases();
}

}  // namespace Kiln
