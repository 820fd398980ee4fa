#pragma once
// A single-line text field: a byte string with a caret and a selection,
// scrolled sideways to keep the caret in view, a blinking caret, the editing
// and clipboard keys, a one-step undo, mouse and double-click word selection,
// an optional password character and limits in characters and in pixels. Its
// EditListener may veto keys, characters and whole results, and learns of Enter.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "widgets/Widget.h"

namespace Kiln {

class EditListener;
class Font;
class TextInputHost;

class EditWidget : public Widget {
 public:
  // Colour table rows.
  enum {
    COLOR_BKG = 0,
    COLOR_OUTLINE = 1,
    COLOR_TEXT = 2,
    COLOR_HILITE = 3,
    COLOR_HILITE_TEXT = 4,
  };

  EditWidget(int id, EditListener* listener);
  ~EditWidget() override;

  // ---- own operations ----
  virtual void ProcessKey(int keyCode, char c);
  virtual void SelectWord();
  // Keeps duplicates. The second font, when given, must also fit mMaxPixels.
  virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
  // Everything becomes selected, the caret at the end.
  virtual void SetText(const std::string& text, bool scrollToStart = true);
  virtual bool IsWordChar(char c);
  virtual int GetCharIndexAt(int x, int y);
  virtual void ScrollToCaret(bool bigSteps);

  // ---- widget overrides ----
  void MarkDirty() override;
  void Update() override;
  void Draw(Graphics* g) override;
  void Resize(int x, int y, int width, int height) override;
  bool WantsFocus() override;
  void GotFocus() override;
  void LostFocus() override;
  void KeyChar(char c) override;
  // The field flashes inverted for a moment: the character cannot be held.
  void KeyCharRefused(char32_t codePoint) override;
  void KeyDown(int keyCode) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDownButton(int x, int y, int button, int clickCount) override;
  void MouseUpButton(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;

  // What the field shows: the text, or as many password characters.
  const std::string& GetDisplayString();
  bool HasSelection() const { return mAnchorPos != -1 && mAnchorPos != mCursorPos; }

  int mId;
  std::string mText;
  std::string mMaskedText;  // the shown text while mPasswordChar is set
  std::unique_ptr<Font> mFont;
  std::vector<std::pair<std::unique_ptr<Font>, int>> mWidthCheckFonts;  // limit <= 0: mMaxPixels
  EditListener* mListener;
  bool mCaretVisible = false;
  bool mWordSelectPending = false;
  int mCursorPos = 0;
  int mAnchorPos = -1;  // other end of the selection; -1 none
  int mBlinkCounter = 0;
  int mBlinkDelay = 40;
  int mFirstVisible = 0;
  int mMaxChars = -1;   // -1: no limit
  int mMaxPixels = -1;  // 0 or less: no limit
  char mPasswordChar = 0;
  std::string mUndoText;
  int mUndoCursorPos = 0;
  int mUndoAnchorPos = 0;
  int mLastEditPos = 0;
  int mRefusalTicks = 0;  // updates the refusal flash still shows

  static constexpr int kRefusalFlashTicks = 30;

 private:
  void EnsureFont();
  TextInputHost* FindTextInputHost();
  bool IsTypable(char c);
  bool FitsLimits(const std::string& text);
  // Puts `chars` at the caret, or in place of the selection. With `partial`,
  // as many of them as the limits allow; otherwise all or none. False when
  // nothing changed.
  bool Insert(const std::string& chars, bool partial);
  void DeleteSelection();
  void CopySelection();
  void Paste();
  // Width of the shown characters from mFirstVisible up to pos (0 before it).
  int VisibleWidth(int pos);
};

}  // namespace Kiln
