/*
 * Draws wrapped text over the hint picture and positions itself against an anchor point; a click
 * or Escape passes to the application's HideHint.
 */
#include "game/screens/HintWnd.h"

#include "game/app/GameApp.h"
#include "game/app/ResourceBindings.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace Kiln {

HintWnd::HintWnd(GameApp* app) : mApp(app) {}

// Uses the current mWidth and mHeight, so the size must be set first: at 200 by 100, placement 1
// at (500, 300) moves the corner to (300, 250).
void HintWnd::Place(int placement, int x, int y) {
  switch (placement) {
    case 0: Move(x, y - mHeight / 2); break;
    case 1: Move(x - mWidth, y - mHeight / 2); break;
    case 2: Move(x - mWidth / 2, y); break;
    default: Move(x - mWidth / 2, y - mHeight); break;
  }
}

void HintWnd::Draw(Graphics* g) {
  if (IMAGE_W_HINT != nullptr) g->DrawImage(IMAGE_W_HINT, 0, 0);
  g->SetFont(FONT_DEFAULT_BLUE);
  g->SetColor(Color::White);
  DrawWrappedText(g, Rect(20, 20, mWidth - 40, mHeight - 40), mText, 18, 0);
}

void HintWnd::MouseDown(int x, int y, int clickCode) {
  Widget::MouseDown(x, y, clickCode);
  mApp->HideHint();
}

void HintWnd::KeyDown(int keyCode) {
  if (keyCode == 27) mApp->HideHint();
}

}  // namespace Kiln
