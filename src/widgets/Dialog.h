#pragma once
// The framework's message box and the base of every game dialog: a background
// drawn as a stretchable box, a header line, word-wrapped body lines, a footer
// line and zero, one or two DialogButtons (ids 1000 and 1001). The dialog
// listens to its own buttons, keeps the id of the released one as its result
// and passes presses and releases on to its DialogListener.
//
// The application keeps the dialogs by id, sizes, adds and removes them; the
// dialog reaches it through the manager's application as DialogListener (its
// default listener) and as DialogHost (the pump of a modal wait and the kill
// that ends it).
#include <memory>
#include <string>

#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class Dialog;
class DialogButton;
class DialogListener;
class Font;
class Image;

// What a dialog needs of the application beyond its listener.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // One step of the application's pump: input, updates and drawing. False once
  // the pump has stopped (the application is shutting down).
  virtual bool PumpOnce(bool* updated = nullptr) = 0;
  // Closes this very dialog when it is still registered (a newer dialog that has
  // taken its id since is left alone). True when it was registered.
  virtual bool KillDialogObject(Dialog* dialog) = 0;
};

class Dialog : public Widget, public ButtonListener {
 public:
  // The result while no button has ended the dialog.
  static constexpr int kNoResult = 2147483647;
  // The result of a dialog closed by the application before any button.
  static constexpr int kClosedResult = 0;
  // Button ids and modes.
  enum { ID_YES = 1000, ID_NO = 1001, ID_OK = 1000, ID_CANCEL = 1001, ID_FOOTER = 1000 };
  enum { BUTTONS_NONE = 0, BUTTONS_YES_NO = 1, BUTTONS_OK_CANCEL = 2, BUTTONS_FOOTER = 3 };
  // Colour table rows.
  enum {
    COLOR_HEADER = 0,
    COLOR_LINES = 1,
    COLOR_FOOTER = 2,
    COLOR_BUTTON_TEXT = 3,
    COLOR_BUTTON_TEXT_HILITE = 4,
  };

  struct Margins {
    int mLeft = 0;
    int mTop = 0;
    int mRight = 0;
    int mBottom = 0;
  };

  Dialog(Image* backgroundImage, Image* buttonImage, int id, bool isModal, const std::string& header,
         const std::string& lines, const std::string& footer, int buttonMode);
  ~Dialog() override;

  // ---- own operations ----
  virtual void SetButtonFont(Font* font);
  virtual void SetHeaderFont(Font* font);
  virtual void SetLinesFont(Font* font);
  virtual int GetPreferredHeight(int width);
  virtual bool IsModal();
  // Pumps the application until a button ends the dialog, the dialog leaves the
  // screen or the pump stops; with autoKill the application then closes it.
  // Returns the result (kNoResult when none came). Safe when the dialog is
  // deleted during the wait.
  virtual int WaitForResult(bool autoKill);
  // The application calls this when it closes the dialog: a dialog closed
  // before any button gets kClosedResult.
  void NoteClosed();

  // ---- widget overrides ----
  void SetColor(int index, const Color& color) override;
  void Resize(int x, int y, int width, int height) override;
  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void OrderChanged() override;
  void Update() override;
  void Draw(Graphics* g) override;
  void MouseUpButton(int x, int y, int button, int clickCount) override;
  void MouseDrag(int x, int y) override;

  // ---- its buttons ----
  void ButtonPressed(int id) override;
  void ButtonReleased(int id) override;

  DialogListener* mDialogListener = nullptr;  // null: the application's, once attached
  Image* mBackgroundImage;                    // not owned
  DialogButton* mButton1 = nullptr;           // owned, id 1000
  DialogButton* mButton2 = nullptr;           // owned, id 1001
  std::string mHeader;
  std::string mFooter;
  std::string mLines;
  int mButtonMode;
  std::unique_ptr<Font> mHeaderFont;  // header and footer
  std::unique_ptr<Font> mLinesFont;
  int mLinesJustify = 0;
  int mLineSpacingOffset = 0;
  int mButtonHeight;
  Margins mContentInsets;                     // the dialog's rectangle to the background box
  Margins mBackgroundInsets{24, 24, 24, 24};  // the background box to text and buttons
  int mSpaceAfterHeader = 10;
  int mId;
  bool mIsModal;
  int mResult = kNoResult;
  int mButtonSpacing = 8;
  int mButtonSidePadding = 0;

 private:
  // Outlives the dialog, so that a wait can tell that its dialog is gone.
  struct Life {
    bool mAlive = true;
    int mResult = kNoResult;
  };

  void EnsureFonts();
  void LayoutButtons();
  DialogHost* FindHost();

  std::shared_ptr<Life> mLife = std::make_shared<Life>();
};

}  // namespace Kiln
