#pragma once
// The drawing context: a destination image and a drawing state (translation,
// scale, clip, colour, font, draw mode, switches). Each call translates and
// clips its coordinates and then calls exactly one primitive of the destination.
#include <list>
#include <string>

#include "graphics/Color.h"
#include "graphics/Image.h"
#include "graphics/Matrix.h"
#include "graphics/Rect.h"
#include "graphics/Transform.h"

namespace Kiln {

class Font;

class GraphicsState {
 public:
  Image* mDestImage = nullptr;  // not owned
  float mTransX = 0, mTransY = 0;
  float mScaleX = 1, mScaleY = 1;
  float mScaleOrigX = 0, mScaleOrigY = 0;
  Rect mClipRect;
  Color mColor;
  Font* mFont = nullptr;  // not owned
  int mDrawMode = DRAWMODE_NORMAL;
  bool mColorizeImages = false;
  bool mFastStretch = false;
  bool mWriteColoredString = true;
  bool mLinearBlend = false;
  bool mIs3D = false;
};

class Graphics : public GraphicsState {
 public:
  // On a null image the destination is one shared empty image: every draw on
  // it does nothing.
  explicit Graphics(Image* destImage = nullptr);
  Graphics(const Graphics& other);
  Graphics& operator=(const Graphics&) = delete;
  virtual ~Graphics();

  // The shared 0 x 0 image of contexts made without one.
  static Image* EmptyImage();

  // ---- state ----
  Graphics* Create() const;
  void PushState();
  void PopState();
  void SetFont(Font* font) { mFont = font; }
  Font* GetFont() const { return mFont; }
  void SetColor(const Color& color) { mColor = color; }
  const Color& GetColor() const { return mColor; }
  void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
  int GetDrawMode() const { return mDrawMode; }
  void SetColorizeImages(bool colorize) { mColorizeImages = colorize; }
  bool GetColorizeImages() const { return mColorizeImages; }
  void SetFastStretch(bool fast) { mFastStretch = fast; }
  void SetLinearBlend(bool linear) { mLinearBlend = linear; }
  void Translate(int x, int y);
  void ClearClipRect();
  void SetClipRect(int x, int y, int width, int height);
  void SetClipRect(const Rect& rect) { SetClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  void ClipRect(int x, int y, int width, int height);
  void ClipRect(const Rect& rect) { ClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

  // ---- shapes ----
  void FillRect(int x, int y, int width, int height);
  void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  void DrawRect(int x, int y, int width, int height);
  void DrawRect(const Rect& rect) { DrawRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
  void DrawLine(int x1, int y1, int x2, int y2);
  // Clips a line to the clip rectangle: far edges to the last pixel inside.
  // False when nothing is visible; the ends may come back swapped.
  bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

  // ---- images ----
  void DrawImage(Image* image, int x, int y);
  void DrawImage(Image* image, int x, int y, const Rect& srcRect);
  void DrawImage(Image* image, int x, int y, int width, int height);
  void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
  void DrawImageMirror(Image* image, int x, int y);
  void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect);
  void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
  void DrawImageF(Image* image, float x, float y);
  void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
  // About the image's centre (integer halves).
  void DrawImageRotated(Image* image, int x, int y, double angle);
  // The centre is relative to the source rectangle's corner.
  void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                        const Rect* srcRect = nullptr);
  void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX, float centerY,
                         const Rect* srcRect = nullptr);
  void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& srcRect, float x, float y);
  // DrawImage(image, x, y, width, height) for each copy's rectangle in turn,
  // under the copy's colour when images are colourised.
  void DrawImageCopies(Image* image, const StretchedCopy* copies, int count);
  // A prepared sprite centred on (x, y), turned and scaled by the matrix.
  void DrawSprite(const SoftwareTriangles::Sprite& sprite, const Matrix3& matrix, float x, float y);
  // What was drawn so far is the frame's ground: what follows (particles)
  // moves every frame. See Image::EndGround.
  void EndGround();
  void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
  void DrawImageTransformF(Image* image, const Transform& transform, float x, float y);
  void DrawImageCel(Image* image, int x, int y, int cel);
  void DrawImageCel(Image* image, int x, int y, int column, int row);
  void DrawImageBox(const Rect& destRect, Image* image);
  void DrawImageBox(const Rect& destRect, const Rect& srcRect, Image* image);

  // ---- text (GraphicsText.cpp): need a font; y is the font's baseline ----
  void DrawString(const std::string& text, int x, int y);
  // Justification: 0 centred, 1 right, other left. Returns the width processed.
  int WriteString(const std::string& text, int x, int y, int width = -1, int justification = -1, bool draw = true,
                  int offset = 0, int length = -1, int oldColor = -1);
  int WriteWrappedLine(const std::string& text, int x, int y, int width, int justification, int offset, int length,
                       int oldColor);
  // Returns the height of the text block; lineSpacing -1 is the font's.
  int WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing = -1, int justification = -1);
  int GetWordWrappedHeight(int width, const std::string& text, int lineSpacing = -1);

  std::list<GraphicsState> mStateStack;

 private:
  void InitForImage(Image* destImage);
  // The destination, marked as changed by the draw about to be made on it.
  Image* Drawn() {
    mDestImage->ContentChanged();
    return mDestImage;
  }
  int TranslateX(int x) const;
  int TranslateY(int y) const;
  const Color& ImageTint() const { return mColorizeImages ? mColor : Color::White; }
  void DrawImageTransformHelper(Image* image, const Transform& transform, const Rect& srcRect, float x, float y,
                                bool subPixel);
};

}  // namespace Kiln
