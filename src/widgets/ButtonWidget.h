#pragma once
// A push button: drawn from images (a strip of cells or one image per look) or,
// without images, as a bevelled box; a text label; a hover highlight that can
// fade in and out. It reports presses, completed clicks, held ticks and hover
// to its ButtonListener with its id.
#include <memory>
#include <string>

#include "graphics/Rect.h"
#include "widgets/Widget.h"

namespace Kiln {

class ButtonListener;
class Font;
class Graphics;
class Image;

class ButtonWidget : public Widget {
 public:
  // Colour table rows.
  enum {
    COLOR_LABEL = 0,
    COLOR_LABEL_HILITE = 1,
    COLOR_DARK_OUTLINE = 2,
    COLOR_LIGHT_OUTLINE = 3,
    COLOR_MEDIUM_OUTLINE = 4,
    COLOR_BKG = 5,
  };

  ButtonWidget(int id, ButtonListener* listener);
  ~ButtonWidget() override;

  // Draws `cell` of mButtonImage at (x, y); a cell of width 0 means the whole
  // given image instead.
  virtual void DrawImageCell(Graphics* g, Image* image, const Rect& cell, int x, int y);
  // Keeps a duplicate of the font; the caller keeps its own.
  virtual void SetFont(Font* font);
  virtual bool IsShowingPressed();

  void Update() override;
  void Draw(Graphics* g) override;
  void SetDisabled(bool disabled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseMove(int x, int y) override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;
  void MouseUpButton(int x, int y, int button, int clickCount) override;

  // Whether a look can be drawn: its image is set or it has a cell in the strip.
  bool HasNormalLook() const { return mButtonImage != nullptr || mNormalRect.mWidth != 0; }
  bool HasOverLook() const { return mOverImage != nullptr || mOverRect.mWidth != 0; }
  bool HasDownLook() const { return mDownImage != nullptr || mDownRect.mWidth != 0; }
  bool HasDisabledLook() const { return mDisabledImage != nullptr || mDisabledRect.mWidth != 0; }

  int mId;
  std::string mLabel;
  int mLabelJustify = 0;  // 0 centred, 1 right, any other left at x 0
  std::unique_ptr<Font> mFont;
  Image* mButtonImage = nullptr;  // not owned, nor the three below
  Image* mOverImage = nullptr;
  Image* mDownImage = nullptr;
  Image* mDisabledImage = nullptr;
  Rect mNormalRect;
  Rect mOverRect;
  Rect mDownRect;
  Rect mDisabledRect;
  bool mInverted = false;  // the pressed and unpressed looks swap
  bool mNoDraw = false;
  bool mLabelOnly = false;  // the drawn look without face and bevel
  ButtonListener* mListener;
  double mOverAlpha = 0;              // strength of the hover look, 0-1
  double mOverAlphaFadeOutSpeed = 0;  // per update; 0: the hover look goes at once
  double mOverAlphaFadeInSpeed = 0;   // per update; 0: the hover look shows at once

 protected:
  // Creates the label font on first need: a font is only made for a label.
  void EnsureLabelFont(int pointSize);

 private:
  void DrawImageLook(Graphics* g, bool pressed, int labelX, int labelY);
  void DrawBevelLook(Graphics* g, bool pressed, int labelX, int labelY);
  void DrawLabel(Graphics* g, int colorIndex, int x, int y);
  // Entering and leaving repaint only when the look or the label colour changes.
  void MarkDirtyForHover();
};

}  // namespace Kiln
