/*
 * Lets the user browse the person animation sets, change the states and pictures of one set, and
 * watch three previews play them. Open loads the pictures, builds the previews and sets
 * mRun.mEditorMode to 1, which clicks, keys, buttons and saving all require. UpdateHover turns the
 * pointer position into indices that MouseDown and Draw then use, so it has to run before a click
 * is handled. Edits change the sets in the shared catalogue directly and are then written out
 * through Save.
 */
#include "game/level/editor/AnimationEditor.h"

#include <algorithm>

#include "base/Common.h"
#include "game/data/ResourceBindings.h"
#include "game/level/LevelRun.h"
#include "game/level/RunCatalogues.h"
#include "game/level/dining/PersonAnime.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/InputCodes.h"

namespace Kiln {

namespace {

const Color kWhite(255, 255, 255);
const Color kHover(255, 255, 0);
const Color kSelected(255, 0, 0);
const Color kPlaying(220, 220, 220);
const Color kImageGridBack(128, 128, 128);
const Color kStateGridBack(128, 255, 128);

// Width of a picture drawn 50 pixels high; a set without pictures (or with an
// empty first one) falls back to a square slot instead of dividing by zero.
int SlotWidth(Image* image) {
  if (image == nullptr || image->GetHeight() <= 0) return AnimationEditor::kSlot;
  // Multiplies before dividing because these are integers: an 80 by 100 picture gives 80 * 50 /
  // 100 = 40, while dividing first would give 0.
  return image->GetWidth() * AnimationEditor::kSlot / image->GetHeight();
}

// Null stands both for an index out of range and for a picture that failed to load, so callers
// test the result before drawing.
Image* ImageAt(const PersonAnime& set, int index) {
  if (index < 0 || index >= static_cast<int>(set.mImages.size())) return nullptr;
  return set.mImages[static_cast<size_t>(index)];
}

// Right and bottom edges are excluded, so a pixel on the border of two slots belongs to just one
// of them.
bool Inside(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

}  // namespace

// The callbacks in services may be left empty; this class tests each one before calling it.
AnimationEditor::AnimationEditor(const DiningRoom& room, LevelRun& run, RunCatalogues& catalogues, Services services)
    : mRoom(room), mRun(run), mCatalogues(catalogues), mServices(std::move(services)) {}

AnimationEditor::~AnimationEditor() = default;

// Null when the index fits no set, as with an empty catalogue, where Open still chooses set 0. The
// pointer names the set edited at the time of the call, so fetch it again after ShowSet.
PersonAnime* AnimationEditor::EditedSet() {
  if (mEditorSet < 0 || mEditorSet >= SetCount()) return nullptr;
  return mCatalogues.mPersonAnimes[static_cast<size_t>(mEditorSet)].get();
}

const PersonAnime* AnimationEditor::EditedSet() const {
  if (mEditorSet < 0 || mEditorSet >= SetCount()) return nullptr;
  return mCatalogues.mPersonAnimes[static_cast<size_t>(mEditorSet)].get();
}

int AnimationEditor::SetCount() const { return static_cast<int>(mCatalogues.mPersonAnimes.size()); }

// Gives 0 for a missing set or animation, which also makes GridSlot report no slot. A result above
// 0 therefore proves that mEditorAnime is a valid index.
int AnimationEditor::StateCount() const {
  const PersonAnime* set = EditedSet();
  if (set == nullptr || mEditorAnime < 0 || mEditorAnime >= static_cast<int>(set->mAnimes.size())) return 0;
  return static_cast<int>(set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates.size());
}

// Counts names rather than pictures, because the names are there even when the pictures are not
// loaded.
int AnimationEditor::ImageCount() const {
  const PersonAnime* set = EditedSet();
  return set == nullptr ? 0 : static_cast<int>(set->mImageNames.size());
}

bool AnimationEditor::Save() {
  PersonAnime* set = EditedSet();
  // Data files are written by the editor alone, and only while it is open.
  if (set == nullptr || mRun.mEditorMode != 1) return false;
  const bool saved = set->Save();
  // A successful save also clears the message left by an earlier failure.
  mSaveError = saved ? std::string() : "Could not write " + set->mFileName;
  return saved;
}

// ---- opening ---------------------------------------------------------------------------------

void AnimationEditor::Open() {
  mEditorSet = 0;
  mEditorAnime = 0;
  // In these fields -1 means that nothing is selected or under the pointer.
  mEditorState = mEditorImage = mEditorHoverPerson = mEditorHoverImage = mEditorHoverState = mEditorHoverSet = -1;
  mEditorClickedImage = -1;
  mEditorFirstSet = mEditorStateScroll = mEditorImageScroll = 0;
  for (auto& set : mCatalogues.mPersonAnimes) {
    // A set is kept only if it has one picture slot per name. Otherwise it is unloaded and filled
    // afresh, so that picture i always goes with name i.
    if (set->mImagesLoaded && set->mImages.size() == set->mImageNames.size()) continue;
    set->UnloadImages();
    for (const std::string& name : set->mImageNames) {
      std::unique_ptr<Image> image = mServices.mLoadImage ? mServices.mLoadImage(name) : nullptr;
      // A failed load still adds a null slot; skipping it would shift the later pictures away from
      // their names. The set holds the raw pointer from here on.
      set->mImages.push_back(image.release());
    }
    set->mImagesLoaded = true;
  }
  mPreviews.clear();
  // Preview i plays animation i, with the first in the lowest band. MouseDown relies on this when
  // it takes the hovered preview's index as the animation to edit.
  const int rows[] = {400, 200, 0};
  for (int i = 0; i < 3; ++i) {
    auto person = std::make_unique<Person>(&mRoom, mEditorSet);
    person->mX = 50;
    person->mY = rows[i];
    if (i > 0) person->SetAnime(i);
    mPreviews.push_back(std::move(person));
  }
  mRun.mEditorMode = 1;
}

// Reuses the three previews by changing their type. The selected state and both scroll positions
// are reset because they belonged to the previous set's lists.
void AnimationEditor::ShowSet(int set) {
  mEditorSet = set;
  mEditorState = -1;
  mEditorAnime = 0;
  mEditorStateScroll = mEditorImageScroll = 0;
  for (size_t i = 0; i < mPreviews.size() && i < 3; ++i) {
    mPreviews[i]->mType = set;
    mPreviews[i]->mAngry = false;
    mPreviews[i]->SetAnime(static_cast<int>(i));
  }
}

// After states are removed, a preview's frame may lie past the end of the shorter list, so all of
// them start again at frame 0.
void AnimationEditor::RestartPreviews() {
  for (auto& person : mPreviews) {
    person->mFrame = 0;
    person->mFrameTicks = 0;
  }
}

// ---- the pointer -----------------------------------------------------------------------------

int AnimationEditor::GridSlot(int x, int y, int gridY, int scroll, int count) const {
  // Only three rows are visible, and a point outside them gives -1.
  if (!Inside(x, y, kColumnWidth, gridY, kGridColumns * kSlot, 3 * kSlot)) return -1;
  // The division by kSlot comes first and yields a whole row. A point in the second row and third
  // column gives scroll + kGridColumns + 2.
  const int slot = scroll + (y - gridY) / kSlot * kGridColumns + (x - kColumnWidth) / kSlot;
  return slot < count ? slot : -1;
}

void AnimationEditor::UpdateHover(int x, int y) {
  // The position is kept because KeyDown needs it for inserting and for refreshing the hover after
  // an edit.
  mMouseX = x;
  mMouseY = y;
  if (x >= 0 && x < kColumnWidth) {
    // The loop below writes only on a hit, so a preview the pointer has left must be dropped here
    // or it would stay hovered.
    if (mHoveredPerson != nullptr && !mHoveredPerson->HitTest(x, y)) {
      mHoveredPerson = nullptr;
      mEditorHoverPerson = -1;
    }
    for (size_t i = 0; i < mPreviews.size(); ++i) {
      if (mPreviews[i]->HitTest(x, y)) {
        mHoveredPerson = mPreviews[i].get();
        mEditorHoverPerson = static_cast<int>(i);
        break;
      }
    }
  } else {
    mEditorHoverPerson = -1;
    mHoveredPerson = nullptr;
    mEditorHoverSet = -1;
  }
  mEditorHoverSet = -1;
  if (Inside(x, y, kStripX, 0, kStripSlots * kSlot, kSlot)) {
    // Adding the first visible set turns the place in the strip into a set index; places past the
    // last set stay at -1.
    const int set = (x - kStripX) / kSlot + mEditorFirstSet;
    if (set < SetCount()) mEditorHoverSet = set;
  }
  mEditorHoverState = GridSlot(x, y, kStateGridY, mEditorStateScroll, StateCount());
  mEditorHoverImage = mEditorClickedImage = GridSlot(x, y, kImageGridY, mEditorImageScroll, ImageCount());
}

void AnimationEditor::MouseDown(int x, int y, int clickCode) {
  PersonAnime* set = EditedSet();
  if (set == nullptr || mRun.mEditorMode != 1) return;
  if (clickCode == CLICK_LEFT) {
    if (mEditorHoverPerson != -1) {
      mEditorAnime = mEditorHoverPerson;
      mEditorStateScroll = 0;
    }
    if (mEditorHoverSet != -1) {
      ShowSet(mEditorHoverSet);
      // ShowSet has changed mEditorSet, so the old pointer would still name the previous set.
      set = EditedSet();
    }
    // Clicking the selected state again deselects it.
    if (mEditorHoverState != -1) mEditorState = mEditorState == mEditorHoverState ? -1 : mEditorHoverState;
    // With a state selected, a click on a picture assigns that picture to it. The upper bound
    // matters because choosing another preview keeps mEditorState, and the new animation may have
    // fewer states.
    if (mEditorHoverImage != -1 && mEditorState != -1 && mEditorState < StateCount()) {
      set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates[static_cast<size_t>(mEditorState)].mImage =
          mEditorHoverImage;
      Save();
    }
    // This selection is what DeleteImage later removes.
    if (mEditorClickedImage != -1) mEditorImage = mEditorClickedImage;
  } else if (clickCode == CLICK_LEFT_DOUBLE) {
    if (mEditorHoverState != -1) {
      AskNumber("Change time", "time",
                &set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates[static_cast<size_t>(mEditorHoverState)].mTime);
    }
    // A double click on a picture replaces it, and one on an empty part of the picture area adds a
    // new one.
    if (mEditorHoverImage != -1) {
      ReplaceImage(mEditorHoverImage);
    } else if (Inside(x, y, kColumnWidth, kImageGridY, 800, 200)) {
      AddImage();
    }
    if (mEditorHoverSet != -1) {
      // Three separate questions, each saved on its own, so an answer that is not a number leaves
      // the other two unaffected.
      AskNumber("Person mood", "time", &set->mMoodDownTime);
      AskNumber("Person ShiftX", "ShiftX", &set->mShiftX);
      AskNumber("Person ShiftY", "ShiftY", &set->mShiftY);
    }
  } else if (clickCode == CLICK_RIGHT_DOUBLE && mEditorHoverState != -1) {
    PersonAnime::State& state =
        set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates[static_cast<size_t>(mEditorHoverState)];
    AskNumber("Change ShiftX", "ShiftX", &state.mShiftX);
    AskNumber("Change ShiftY", "ShiftY", &state.mShiftY);
  }
}

// Writes through the pointer once the answer is in, so the value must stay where it is while the
// question is open.
void AnimationEditor::AskNumber(const std::string& title, const std::string& label, int* value) {
  if (!mServices.mAsk) return;
  const std::string text = mServices.mAsk(title, label, StrFormat("%d", *value));
  int number = 0;
  // Text that does not parse leaves both the value and the file as they were.
  if (!StringToInt(text, &number)) return;
  *value = number;
  Save();
}

// ---- states ----------------------------------------------------------------------------------

void AnimationEditor::KeyDown(int key) {
  PersonAnime* set = EditedSet();
  if (set == nullptr || mRun.mEditorMode != 1 || mEditorAnime >= static_cast<int>(set->mAnimes.size())) return;
  std::vector<PersonAnime::State>& states = set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates;
  if (key == KEYCODE_DELETE) {
    // The last remaining state cannot be deleted this way.
    if (mEditorState < 0 || mEditorState >= static_cast<int>(states.size()) || states.size() < 2) return;
    states.erase(states.begin() + mEditorState);
    mEditorState = -1;
    Save();
    RestartPreviews();
    // The hovered index was worked out for the old list, and another state may now lie under the
    // pointer.
    UpdateHover(mMouseX, mMouseY);
  } else if (key == KEYCODE_INSERT) {
    // Inserting works only while the pointer is at a height from 200 to 399.
    if (!Inside(mMouseX, mMouseY, 0, 200, 800, 200)) return;
    const PersonAnime::State fresh;
    if (mEditorState < 0 || mEditorState >= static_cast<int>(states.size())) {
      states.push_back(fresh);
    } else {
      // The new state goes before the selected one and takes over its index. With A, B, C and
      // index 1 selected, the list becomes A, new, B, C and the new state is selected.
      states.insert(states.begin() + mEditorState, fresh);
    }
    Save();
    UpdateHover(mMouseX, mMouseY);
  }
}

// ---- pictures --------------------------------------------------------------------------------

bool AnimationEditor::ReplaceImage(int index) {
  PersonAnime* set = EditedSet();
  if (!mServices.mAsk || index < 0 || index >= ImageCount()) return false;
  const std::string name = mServices.mAsk("Change image", "filename", set->mImageNames[static_cast<size_t>(index)]);
  // The current name counts as taken too, so confirming the question unchanged does nothing.
  if (name.empty() || std::count(set->mImageNames.begin(), set->mImageNames.end(), name) > 0) return false;
  // Names are stored without the extension, which is added just for this check.
  if (!mServices.mFileExists || !mServices.mFileExists(name + ".png")) return false;
  std::unique_ptr<Image> image = mServices.mLoadImage ? mServices.mLoadImage(name) : nullptr;
  // The old picture is freed before its slot is reused. If loading failed the slot becomes null
  // and is simply not drawn.
  if (static_cast<size_t>(index) < set->mImages.size()) {
    delete set->mImages[static_cast<size_t>(index)];
    set->mImages[static_cast<size_t>(index)] = image.release();
  }
  set->mImageNames[static_cast<size_t>(index)] = name;
  return Save();
}

void AnimationEditor::AddImage() {
  PersonAnime* set = EditedSet();
  if (set == nullptr || !mServices.mAsk || mRun.mEditorMode != 1) return;
  const std::string first = set->mImageNames.empty() ? std::string() : set->mImageNames.front();
  const std::string name = mServices.mAsk("New", "filename", first);
  if (name.empty() || std::count(set->mImageNames.begin(), set->mImageNames.end(), name) > 0) return;
  if (!mServices.mFileExists || !mServices.mFileExists(name + ".png")) return;
  std::unique_ptr<Image> image = mServices.mLoadImage ? mServices.mLoadImage(name) : nullptr;
  // The picture slots run beside the names only while they are loaded.
  if (set->mImagesLoaded) set->mImages.push_back(image.release());
  // Added at the end, so the picture numbers already held by states remain right.
  set->mImageNames.push_back(name);
  Save();
}

void AnimationEditor::DeleteImage() {
  PersonAnime* set = EditedSet();
  if (set == nullptr || mRun.mEditorMode != 1) return;
  const int index = mEditorImage;
  // The set keeps at least one picture.
  if (index < 0 || index >= ImageCount() || ImageCount() < 2) return;
  mEditorImage = -1;
  if (static_cast<size_t>(index) < set->mImages.size()) {
    delete set->mImages[static_cast<size_t>(index)];
    set->mImages.erase(set->mImages.begin() + index);
  }
  set->mImageNames.erase(set->mImageNames.begin() + index);
  // Sets hold three animations; any beyond keep their numbers.
  for (size_t a = 0; a < set->mAnimes.size() && a < 3; ++a) {
    std::vector<PersonAnime::State>& states = set->mAnimes[a].mStates;
    // States showing the deleted picture go with it, and higher picture numbers drop by one.
    // Deleting picture 2 from states showing 0, 2, 3 leaves states showing 0, 2.
    states.erase(std::remove_if(states.begin(), states.end(),
                                [index](const PersonAnime::State& s) { return s.mImage == index; }),
                 states.end());
    for (PersonAnime::State& state : states) {
      if (state.mImage > index) --state.mImage;
    }
  }
  // The list may have become shorter than the selected index.
  if (mEditorState >= StateCount()) mEditorState = -1;
  Save();
  RestartPreviews();
}

// ---- buttons ---------------------------------------------------------------------------------

void AnimationEditor::Button(int id) {
  if (mRun.mEditorMode != 1) return;
  const int states = StateCount(), images = ImageCount();
  switch (id) {
    case 4:
      if (mEditorFirstSet + kStripSlots < SetCount()) ++mEditorFirstSet;
      break;
    case 5:
      if (mEditorFirstSet > 0) --mEditorFirstSet;
      break;
    case 6:
      if (states > kGridSlots && mEditorStateScroll > 0) mEditorStateScroll -= kGridColumns;
      break;
    case 7:
      // Scrolls on by a whole row while states remain below the visible ones. With kGridSlots + 1
      // states one step is allowed, and then the remainder is no longer above 0.
      if (states - kGridSlots - mEditorStateScroll > 0 && mEditorStateScroll >= 0) mEditorStateScroll += kGridColumns;
      break;
    case 8:
      if (images > kGridSlots && mEditorImageScroll > 0) mEditorImageScroll -= kGridColumns;
      break;
    case 9:
      if (images - kGridSlots - mEditorImageScroll > 0 && mEditorImageScroll >= 0) mEditorImageScroll += kGridColumns;
      break;
    // The insert and delete buttons take the same path as the keys, so the same conditions apply.
    case 10: KeyDown(KEYCODE_INSERT); break;
    case 11: KeyDown(KEYCODE_DELETE); break;
    case 12: AddImage(); break;
    case 13: DeleteImage(); break;
    default: break;
  }
}

// ---- ticking and drawing ---------------------------------------------------------------------

void AnimationEditor::Update() {
  for (auto& person : mPreviews) person->UpdateAnime();
}

void AnimationEditor::Draw(Graphics* g) {
  g->SetColor(kWhite);
  g->FillRect(0, 0, 800, 600);
  // Runs backwards so that preview 0 is drawn last and lies on top where previews overlap.
  for (int i = static_cast<int>(mPreviews.size()) - 1; i >= 0; --i) {
    const Person& person = *mPreviews[static_cast<size_t>(i)];
    if (i == mEditorHoverPerson) {
      g->SetColor(kHover);
      g->DrawRect(0, person.mY, kColumnWidth, 200);
    }
    // Comes after the hover frame, so the selected colour wins when both apply.
    if (i == mEditorAnime) {
      g->SetColor(kSelected);
      g->DrawRect(0, person.mY, kColumnWidth, 200);
    }
    person.Draw(g, false);  // the previews sit at no table
  }
  g->SetColor(kImageGridBack);
  g->FillRect(kColumnWidth, kImageGridY, 800, 200);
  g->SetColor(kStateGridBack);
  g->FillRect(kColumnWidth, kStateGridY, 800, 200);

  for (int j = mEditorFirstSet; j < SetCount() && j < mEditorFirstSet + kStripSlots; ++j) {
    // The strip starts at the fourth slot; UpdateHover measures from kStripX, so the two must
    // agree for clicks to land on the set that is shown.
    const int x = (j - mEditorFirstSet + 4) * kSlot;
    if (j == mEditorHoverSet) {
      g->SetColor(kHover);
      g->DrawRect(x, 0, kSlot, kSlot);
    }
    Image* first = ImageAt(*mCatalogues.mPersonAnimes[static_cast<size_t>(j)], 0);
    if (first != nullptr) g->DrawImage(first, x, 0, SlotWidth(first), kSlot);
  }

  const PersonAnime* set = EditedSet();
  if (set == nullptr) return;
  // The width of the set's first picture is used for every picture in both grids.
  const int w50 = SlotWidth(ImageAt(*set, 0));
  // The preview with the same index as the edited animation tells which state is playing now.
  const int playing = mEditorAnime >= 0 && mEditorAnime < static_cast<int>(mPreviews.size())
                          ? mPreviews[static_cast<size_t>(mEditorAnime)]->mFrame
                          : -1;
  if (mEditorAnime >= 0 && mEditorAnime < static_cast<int>(set->mAnimes.size())) {
    const auto& states = set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates;
    for (int k = mEditorStateScroll; k < static_cast<int>(states.size()) && k < mEditorStateScroll + kGridSlots; ++k) {
      // The column comes from k itself, not from k less the scroll. That works because the scroll
      // moves in multiples of kGridColumns.
      const int x = (k % kGridColumns + 3) * kSlot;
      const int y = ((k - mEditorStateScroll) / kGridColumns + 4) * kSlot;
      const PersonAnime::State& state = states[static_cast<size_t>(k)];
      if (k == playing) {
        g->SetColor(kPlaying);
        g->FillRect(x, y, kSlot, kSlot);
        const int m = state.mImage;
        // The playing state's picture is marked in the lower grid too, but only if it is scrolled
        // into view. The pictures are drawn later, over this mark.
        if (m >= mEditorImageScroll && m < mEditorImageScroll + kGridSlots) {
          g->FillRect((m % kGridColumns + 3) * kSlot, ((m - mEditorImageScroll) / kGridColumns + 8) * kSlot, kSlot,
                      kSlot);
        }
      }
      if (k == mEditorState) {
        g->SetColor(kSelected);
        g->FillRect(x, y, kSlot, kSlot);
      }
      if (k == mEditorHoverState) {
        g->SetColor(kHover);
        g->DrawRect(x, y, kSlot, kSlot);
      }
      if (Image* image = ImageAt(*set, state.mImage)) g->DrawImage(image, x, y, w50, kSlot);
      g->SetFont(FONT_DEFAULT);
      g->SetColor(kWhite);
      g->DrawString(StrFormat("%d", state.mTime), x + 25, y + 50);
    }
  }
  for (int k = mEditorImageScroll; k < ImageCount() && k < mEditorImageScroll + kGridSlots; ++k) {
    const int x = (k % kGridColumns + 3) * kSlot;
    const int y = ((k - mEditorImageScroll) / kGridColumns + 8) * kSlot;
    if (k == mEditorHoverImage) {
      g->SetColor(kHover);
      g->DrawRect(x, y, kSlot, kSlot);
    }
    if (k == mEditorImage) {
      g->SetColor(kSelected);
      g->FillRect(x, y, kSlot, kSlot);
    }
    if (Image* image = ImageAt(*set, k)) g->DrawImage(image, x, y, w50, kSlot);
  }
  // With nothing hovered the index is -1, for which ImageAt returns null, so no separate test is
  // needed.
  if (Image* image = ImageAt(*set, mEditorHoverImage)) g->DrawImage(image, 600, 400);
  if (mEditorHoverState != -1 && mEditorAnime < static_cast<int>(set->mAnimes.size())) {
    const auto& states = set->mAnimes[static_cast<size_t>(mEditorAnime)].mStates;
    // The hover dates from the last UpdateHover, and DeleteImage can shorten the list without
    // refreshing it, so the index is checked again.
    if (mEditorHoverState < static_cast<int>(states.size())) {
      if (Image* image = ImageAt(*set, states[static_cast<size_t>(mEditorHoverState)].mImage)) {
        g->DrawImage(image, 600, 200);
      }
    }
  }
}

}  // namespace Kiln
