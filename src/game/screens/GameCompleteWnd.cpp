/*
 * Paints its 800 by 600 area black, then the scene in mComics if one is set, and advances that
 * scene on each update.
 */
#include "game/screens/GameCompleteWnd.h"

#include "game/app/AlignedText.h"
#include "game/app/GameApp.h"
#include "game/app/ResourceBindings.h"
#include "game/comics/Comics.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetFlags.h"

namespace Kiln {

GameCompleteWnd::GameCompleteWnd(GameApp* app) : mApp(app) {
  mFlagsAdd |= WIDGETFLAG_MARK_DIRTY;
  Resize(0, 0, 800, 600);
}

GameCompleteWnd::~GameCompleteWnd() = default;

void GameCompleteWnd::Update() {
  Widget::Update();
  if (mComics != nullptr) mComics->Update();
}

void GameCompleteWnd::Draw(Graphics* g) {
  g->SetColor(Color::Black);
  g->FillRect(0, 0, mWidth, mHeight);
  if (mComics != nullptr) mComics->Draw(g);
  // Drawn after the scene, so the score stays on top of it.
  DrawAlignedText(g, FONT_DEFAULT, std::to_string(mTotalScore), 400, 300, Color::White, 0);
}

}  // namespace Kiln
