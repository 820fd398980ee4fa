// The one-line text field: editing, selection, the caret and drawing.
//
// Sections, in order:
//   construction and set-up; the editing engine; selection and positions;
//   per-tick work and drawing; focus and keys; mouse.
#include "widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "platform/Platform.h"
#include "widgets/ControlSupport.h"
#include "widgets/EditListener.h"
#include "widgets/TextInputHost.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {

const int kEditColors[][3] = {
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255},
};

// Characters that arrive as control bytes through KeyChar.
enum : char { CHAR_COPY = 3, CHAR_PASTE = 22, CHAR_CUT = 24, CHAR_UNDO = 26 };
// Key codes the field handles.
enum {
  KEY_BACKSPACE = 8,
  KEY_RETURN = 13,
  KEY_END = 35,
  KEY_HOME = 36,
  KEY_LEFT = 37,
  KEY_RIGHT = 39,
  KEY_DELETE = 46,
};

// The text starts this far from the left edge, and keeps as much from the right.
constexpr int kTextInset = 4;

}  // namespace

// ---- construction and set-up -----------------------------------------------------------

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) { SetColorsRGB(kEditColors, 5); }

EditWidget::~EditWidget() = default;

void EditWidget::EnsureFont() {
  if (mFont == nullptr) mFont = MakeDefaultControlFont(10);
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
  mFont.reset(font != nullptr ? font->Duplicate() : nullptr);
  mWidthCheckFonts.clear();
  if (widthCheckFont != nullptr) {
    mWidthCheckFonts.emplace_back(std::unique_ptr<Font>(widthCheckFont->Duplicate()), -1);
  }
  MarkDirty();
}

void EditWidget::SetText(const std::string& text, bool scrollToStart) {
  mText = text;
  mCursorPos = static_cast<int>(mText.size());
  mAnchorPos = 0;
  if (scrollToStart) {
    mFirstVisible = 0;
  } else {
    ScrollToCaret(true);
  }
  MarkDirty();
}

bool EditWidget::IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

const std::string& EditWidget::GetDisplayString() {
  if (mPasswordChar == 0) return mText;
  if (mMaskedText.size() != mText.size() || (!mMaskedText.empty() && mMaskedText[0] != mPasswordChar)) {
    mMaskedText.assign(mText.size(), mPasswordChar);
  }
  return mMaskedText;
}

TextInputHost* EditWidget::FindTextInputHost() {
  if (mWidgetManager == nullptr || mWidgetManager->mApp == nullptr) return nullptr;
  return dynamic_cast<TextInputHost*>(mWidgetManager->mApp);
}

// ---- the editing engine -----------------------------------------------------------------

bool EditWidget::IsTypable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Control bytes (and DEL) are never text, whether typed or pasted.
  if (byte < 32 || byte == 127) return false;
  if (byte > 127) {
    TextInputHost* host = FindTextInputHost();
    if (host != nullptr && !host->AreHighCharsAllowed()) return false;
  }
  return mFont->StringWidth(std::string(1, c)) > 0;
}

bool EditWidget::FitsLimits(const std::string& text) {
  if (mMaxChars >= 0 && text.size() > static_cast<size_t>(mMaxChars)) return false;
  if (mWidthCheckFonts.empty()) return mMaxPixels <= 0 || mFont->StringWidth(text) <= mMaxPixels;
  for (auto& [font, storedLimit] : mWidthCheckFonts) {
    const int limit = storedLimit > 0 ? storedLimit : mMaxPixels;
    if (limit > 0 && font->StringWidth(text) > limit) return false;
  }
  return true;
}

bool EditWidget::Insert(const std::string& chars, bool partial) {
  const int length = static_cast<int>(mText.size());
  int start = std::clamp(mCursorPos, 0, length);
  int end = start;
  if (HasSelection()) {
    start = std::clamp(std::min(mCursorPos, mAnchorPos), 0, length);
    end = std::clamp(std::max(mCursorPos, mAnchorPos), 0, length);
  }
  const std::string head = mText.substr(0, static_cast<size_t>(start));
  const std::string tail = mText.substr(static_cast<size_t>(end));
  auto build = [&](size_t count) { return head + chars.substr(0, count) + tail; };

  // The limits refuse what does not fit instead of cutting the end of the text.
  size_t count = chars.size();
  if (!FitsLimits(build(count))) {
    if (!partial || !FitsLimits(build(0))) return false;
    size_t fits = 0;  // widths only grow with more characters: halve the range
    size_t fails = count;
    while (fails - fits > 1) {
      const size_t middle = fits + (fails - fits) / 2;
      (FitsLimits(build(middle)) ? fits : fails) = middle;
    }
    count = fits;
    if (count == 0) return false;
  }
  mText = build(count);
  mCursorPos = start + static_cast<int>(count);
  mAnchorPos = -1;
  return true;
}

void EditWidget::DeleteSelection() {
  const int length = static_cast<int>(mText.size());
  const int start = std::clamp(std::min(mCursorPos, mAnchorPos), 0, length);
  const int end = std::clamp(std::max(mCursorPos, mAnchorPos), 0, length);
  mText.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  mCursorPos = start;
  mAnchorPos = -1;
}

void EditWidget::CopySelection() {
  if (!HasSelection()) return;
  // What is copied is what the field shows: a masked field copies its mask, so
  // a password never leaves the field.
  const std::string& shown = GetDisplayString();
  const int length = static_cast<int>(shown.size());
  const int start = std::clamp(std::min(mCursorPos, mAnchorPos), 0, length);
  const int end = std::clamp(std::max(mCursorPos, mAnchorPos), 0, length);
  const std::string text = shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  if (TextInputHost* host = FindTextInputHost()) {
    host->CopyToClipboard(text);
  } else if (platform::HasCurrent() && platform::Current().desktop) {
    platform::Current().desktop->SetClipboardText(text);
  }
}

void EditWidget::Paste() {
  std::string clip;
  if (TextInputHost* host = FindTextInputHost()) {
    clip = host->ReadClipboardText();
  } else if (platform::HasCurrent() && platform::Current().desktop) {
    clip = platform::Current().desktop->GetClipboardText().value_or(std::string());
  }
  // The first line only, and only what typing would accept.
  clip = clip.substr(0, clip.find_first_of("\r\n"));
  std::string chars;
  for (char c : clip) {
    if (IsTypable(c) && (mListener == nullptr || mListener->EditAllowChar(mId, c))) chars += c;
  }
  if (!chars.empty()) Insert(chars, true);
}

void EditWidget::ProcessKey(int keyCode, char c) {
  if (keyCode == KEYCODE_SHIFT || keyCode == KEYCODE_CONTROL) return;
  EnsureFont();
  const bool shift = IsAppKeyHeld(this, KEYCODE_SHIFT);
  const bool ctrl = IsAppKeyHeld(this, KEYCODE_CONTROL);

  const std::string oldText = mText;
  const int oldCursor = mCursorPos;
  const int oldAnchor = mAnchorPos;
  const int oldLastEdit = mLastEditPos;

  bool clearSelection = !shift;
  bool recordedChange = false;
  if (shift && mAnchorPos == -1) mAnchorPos = mCursorPos;
  const int length = static_cast<int>(mText.size());

  if (c == CHAR_COPY) {
    CopySelection();
    clearSelection = false;
  } else if (c == CHAR_CUT) {
    if (HasSelection()) {
      CopySelection();
      DeleteSelection();
      recordedChange = true;
    }
  } else if (c == CHAR_PASTE) {
    Paste();
    recordedChange = mText != oldText;
    if (!recordedChange) clearSelection = false;  // nothing pasted: the selection stays
  } else if (c == CHAR_UNDO) {
    // The undo state and the current one trade places: a second undo redoes.
    std::swap(mText, mUndoText);
    std::swap(mCursorPos, mUndoCursorPos);
    std::swap(mAnchorPos, mUndoAnchorPos);
    mLastEditPos = -1;
    clearSelection = false;
  } else {
    switch (keyCode) {
      case KEY_BACKSPACE:
        if (HasSelection()) {
          DeleteSelection();
          recordedChange = true;
        } else if (mCursorPos > 0 && mCursorPos <= length) {
          mText.erase(static_cast<size_t>(mCursorPos - 1), 1);
          recordedChange = mCursorPos != mLastEditPos + 1;
          mLastEditPos = mCursorPos - 2;
          --mCursorPos;
          mAnchorPos = -1;
        }
        break;
      case KEY_RETURN:
        if (mListener != nullptr) mListener->EditTextEntered(mId, mText);
        break;
      case KEY_END: mCursorPos = length; break;
      case KEY_HOME: mCursorPos = 0; break;
      case KEY_LEFT:
        if (ctrl) {
          // To the start of this word, or of the previous one.
          const std::string& shown = GetDisplayString();
          while (mCursorPos > 0 && !IsWordChar(shown[static_cast<size_t>(mCursorPos - 1)])) --mCursorPos;
          while (mCursorPos > 0 && IsWordChar(shown[static_cast<size_t>(mCursorPos - 1)])) --mCursorPos;
        } else if (shift || mAnchorPos == -1) {
          --mCursorPos;
        } else {
          mCursorPos = std::min(mCursorPos, mAnchorPos);
        }
        break;
      case KEY_RIGHT:
        if (ctrl) {
          // To the start of the next word, or the end.
          const std::string& shown = GetDisplayString();
          while (mCursorPos < length && IsWordChar(shown[static_cast<size_t>(mCursorPos)])) ++mCursorPos;
          while (mCursorPos < length && !IsWordChar(shown[static_cast<size_t>(mCursorPos)])) ++mCursorPos;
        } else if (shift || mAnchorPos == -1) {
          ++mCursorPos;
        } else {
          mCursorPos = std::max(mCursorPos, mAnchorPos);
        }
        break;
      case KEY_DELETE:
        if (HasSelection()) {
          DeleteSelection();
          recordedChange = true;
        } else if (mCursorPos >= 0 && mCursorPos < length) {
          mText.erase(static_cast<size_t>(mCursorPos), 1);
          recordedChange = mCursorPos != mLastEditPos;
          mLastEditPos = mCursorPos;
        }
        break;
      default: {
        const bool hadSelection = HasSelection();
        const int at = mCursorPos;
        if (IsTypable(c) && (mListener == nullptr || mListener->EditAllowChar(mId, c)) &&
            Insert(std::string(1, c), false)) {
          // A run of typing at adjacent places is one undo step.
          if (hadSelection) {
            recordedChange = true;
          } else {
            recordedChange = at != mLastEditPos + 1;
            mLastEditPos = at;
          }
          ScrollToCaret(false);
        } else {
          clearSelection = false;  // a key that types nothing keeps the selection
        }
        break;
      }
    }
  }

  // Common end: limits, caret, scrolling, selection, then the listener's word.
  if (mMaxChars >= 0 && mText.size() > static_cast<size_t>(mMaxChars)) {
    mText.resize(static_cast<size_t>(mMaxChars));
  }
  const int newLength = static_cast<int>(mText.size());
  mCursorPos = std::clamp(mCursorPos, 0, newLength);
  if (mAnchorPos > newLength) mAnchorPos = newLength;
  if (mCursorPos != oldCursor) {
    mBlinkCounter = 0;
    mCaretVisible = true;
  }
  ScrollToCaret(true);
  if (clearSelection || mAnchorPos == mCursorPos) mAnchorPos = -1;

  if (mListener != nullptr && !mListener->EditAllowText(mId, mText)) {
    mText = oldText;
    mCursorPos = oldCursor;
    mAnchorPos = oldAnchor;
    mLastEditPos = oldLastEdit;
    ScrollToCaret(true);
  } else if (recordedChange) {
    mUndoText = oldText;
    mUndoCursorPos = oldCursor;
    mUndoAnchorPos = oldAnchor;
  }
  MarkDirty();
}

// ---- selection and positions ------------------------------------------------------------

void EditWidget::SelectWord() {
  const std::string& shown = GetDisplayString();
  const int length = static_cast<int>(shown.size());
  const int caret = std::clamp(mCursorPos, 0, length);
  int start = caret;
  int end = caret;
  while (start > 0 && IsWordChar(shown[static_cast<size_t>(start - 1)])) --start;
  while (end < length && IsWordChar(shown[static_cast<size_t>(end)])) ++end;
  if (start == end) {
    // No word at the caret: the one character after it.
    if (caret >= length) return;
    end = caret + 1;
  }
  mAnchorPos = start;
  mCursorPos = end;
}

int EditWidget::VisibleWidth(int pos) {
  const std::string& shown = GetDisplayString();
  const int length = static_cast<int>(shown.size());
  const int first = std::clamp(mFirstVisible, 0, length);
  pos = std::min(pos, length);
  if (pos <= first) return 0;
  // Characters are at least a pixel wide: past this many, nothing more is in view.
  const int count = std::min(pos - first, std::max(mWidth, 0) + 16);
  return mFont->StringWidth(shown.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

int EditWidget::GetCharIndexAt(int x, int y) {
  (void)y;
  EnsureFont();
  const std::string& shown = GetDisplayString();
  const int length = static_cast<int>(shown.size());
  const int first = std::clamp(mFirstVisible, 0, length);
  // Left of the text in a scrolled field is the first character in view.
  int result = first;
  int before = 0;
  for (int i = first; i < length; ++i) {
    const int through =
        mFont->StringWidth(shown.substr(static_cast<size_t>(first), static_cast<size_t>(i - first + 1)));
    // Past a character's middle (plus the text's inset) the caret goes after it.
    if (x < (before + through) / 2 + kTextInset + 1) break;
    result = i + 1;
    before = through;
  }
  return result;
}

void EditWidget::ScrollToCaret(bool bigSteps) {
  const int step = bigSteps ? 10 : 1;
  while (mCursorPos < mFirstVisible) {
    mFirstVisible = std::max(0, mFirstVisible - step);
    MarkDirty();
  }
  // Without a font yet nothing can be measured; the first key or frame makes one.
  if (mFont == nullptr || mWidth < 2 * kTextInset + 1) return;
  const int last = static_cast<int>(GetDisplayString().size()) - 1;
  // More characters than the field has pixels never fit: skip them unmeasured.
  while (mCursorPos - mFirstVisible > mWidth && mFirstVisible < last) {
    mFirstVisible = std::min(mFirstVisible + step, last);
    MarkDirty();
  }
  while (VisibleWidth(mCursorPos) >= mWidth - 2 * kTextInset && mFirstVisible < last) {
    mFirstVisible = std::min(mFirstVisible + step, last);
    MarkDirty();
  }
}

// ---- per-tick work and drawing ----------------------------------------------------------

void EditWidget::MarkDirty() {
  // Over an opaque background only the field is repainted; otherwise what lies below too.
  if (GetColor(COLOR_BKG).mAlpha == 255) {
    Widget::MarkDirty();
  } else {
    MarkDirtyFull();
  }
}

void EditWidget::Update() {
  Widget::Update();
  if (mRefusalTicks > 0 && --mRefusalTicks == 0) MarkDirty();
  if (!mHasFocus) return;
  if (++mBlinkCounter > mBlinkDelay) {
    MarkDirty();
    mBlinkCounter = 0;
    mCaretVisible = !mCaretVisible;
  }
}

void EditWidget::Draw(Graphics* g) {
  EnsureFont();
  // A refused character flashes the whole field in the selection's colours.
  const bool flash = mRefusalTicks > 0;
  g->SetColor(GetColor(flash ? COLOR_HILITE : COLOR_BKG));
  g->FillRect(0, 0, mWidth, mHeight);

  const std::string& shown = GetDisplayString();
  const int length = static_cast<int>(shown.size());
  const int first = std::clamp(mFirstVisible, 0, length);
  const std::string visible = shown.substr(static_cast<size_t>(first), static_cast<size_t>(std::max(mWidth, 0) + 16));
  const int fontHeight = mFont->GetHeight();
  const int top = (mHeight - fontHeight) / 2;
  const int baseline = top + mFont->GetAscent();
  const int right = mWidth - 2 * kTextInset;

  {
    Graphics text(*g);
    text.SetFont(mFont.get());
    text.ClipRect(kTextInset, 0, right, mHeight);
    text.SetColor(GetColor(flash ? COLOR_HILITE_TEXT : COLOR_TEXT));
    text.DrawString(visible, kTextInset, baseline);
  }
  {
    // The selection, or without one the caret as a two-pixel bar, is the text
    // drawn once more inverted inside a clip.
    const int caretX = VisibleWidth(mCursorPos);
    const int cx = std::clamp(caretX + (mCaretVisible ? 0 : 2), 0, std::max(right, 0));
    const int ax = std::clamp(HasSelection() ? VisibleWidth(mAnchorPos) : caretX + 2, 0, std::max(right, 0));
    Graphics inverted(*g);
    inverted.SetFont(mFont.get());
    inverted.ClipRect(std::min(cx, ax) + kTextInset, top, std::abs(ax - cx), fontHeight);
    if (mHasFocus) {
      inverted.SetColor(GetColor(COLOR_HILITE));
      inverted.FillRect(0, 0, mWidth, mHeight);
      inverted.SetColor(GetColor(COLOR_HILITE_TEXT));
    } else {
      inverted.SetColor(GetColor(COLOR_TEXT));
    }
    inverted.DrawString(visible, kTextInset, baseline);
  }

  g->SetColor(GetColor(COLOR_OUTLINE));
  g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

void EditWidget::Resize(int x, int y, int width, int height) {
  Widget::Resize(x, y, width, height);
  ScrollToCaret(false);
}

// ---- focus and keys ---------------------------------------------------------------------

bool EditWidget::WantsFocus() { return true; }

void EditWidget::GotFocus() {
  Widget::GotFocus();
  mCaretVisible = true;
  mBlinkCounter = 0;
  MarkDirty();
}

void EditWidget::LostFocus() {
  Widget::LostFocus();
  mCaretVisible = false;
  MarkDirty();
}

void EditWidget::KeyChar(char c) { ProcessKey(0, c); }

void EditWidget::KeyCharRefused(char32_t /*codePoint*/) {
  mRefusalTicks = kRefusalFlashTicks;
  MarkDirty();
}

void EditWidget::KeyDown(int keyCode) {
  // Letter keys type through KeyChar (Ctrl with a letter arrives there as a
  // control byte): their key-down must not act as well.
  if ((keyCode < 'A' || keyCode > 'Z') && (mListener == nullptr || mListener->EditAllowKey(mId, keyCode))) {
    ProcessKey(keyCode, 0);
  }
  Widget::KeyDown(keyCode);
}

// ---- mouse -------------------------------------------------------------------------------

void EditWidget::MouseEnter() { SetAppCursor(this, CURSOR_TEXT); }

void EditWidget::MouseLeave() { SetAppCursor(this, CURSOR_POINTER); }

void EditWidget::MouseDownButton(int x, int y, int button, int clickCount) {
  (void)button;
  mAnchorPos = -1;
  mCursorPos = GetCharIndexAt(x, y);
  if (clickCount > 1) {
    mWordSelectPending = true;
    SelectWord();
  }
  MarkDirty();
  ScrollToCaret(false);
}

void EditWidget::MouseDrag(int x, int y) {
  if (mAnchorPos == -1) mAnchorPos = mCursorPos;
  mCursorPos = GetCharIndexAt(x, y);
  // Dragging left of the text of a scrolled field scrolls back, a character a step.
  if (x < kTextInset && mCursorPos == mFirstVisible && mFirstVisible > 0) mCursorPos = mFirstVisible - 1;
  MarkDirty();
  ScrollToCaret(false);
}

void EditWidget::MouseUpButton(int x, int y, int button, int clickCount) {
  (void)button;
  (void)clickCount;
  if (mAnchorPos == mCursorPos) mAnchorPos = -1;
  if (mWordSelectPending) {
    mAnchorPos = -1;
    mCursorPos = GetCharIndexAt(x, y);
    mWordSelectPending = false;
    SelectWord();
  }
  MarkDirty();
}

}  // namespace Kiln
