/*
 * Plays the opening: logo steps read from a data file, each for its own time, then the loading
 * picture with its progress bar, and at last a link that leads on to the game's screens. Reading
 * yields plain entries first, which LoadLogos turns into drawable images. CreateContinueLink has
 * to run before the screen joins the manager, since AddedToManager places and registers the link.
 * LoadingComplete may come while logos still run; it is then held back until Update has finished
 * them.
 */
#include "game/screens/title/TitleScreen.h"

#include <algorithm>
#include <cmath>

#include "app/ResourceManager.h"
#include "audio/MusicInterface.h"
#include "base/Common.h"
#include "files/XMLParser.h"
#include "game/data/DataFile.h"
#include "game/data/ResourceBindings.h"
#include "game/screens/ScreenHost.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/HyperlinkWidget.h"
#include "widgets/WidgetManager.h"

namespace Kiln {

namespace {
constexpr const char* kSectionSteps = "LogoAppearence/BeforeStartLoading";
constexpr const char* kSectionStepLogos = "LogoAppearence/BeforeStartLoading/ShowLogo";
constexpr const char* kSectionLoading = "LogoAppearence/OnTitleLoading";
constexpr const char* kSectionTitle = "LogoAppearence/OnTitle";
constexpr int kLinkY = 510;
constexpr int kProgressCels = 13;

LogoEntry ReadLogo(const XMLParser& parser, const XMLElement& element, std::vector<std::string>* problems) {
  LogoEntry logo{AttributeText(element, "name"), 0, 0, AttributeText(element, "center") == "1"};
  ReadNotedIntAttribute(parser, element, "left", &logo.mX, problems);
  ReadNotedIntAttribute(parser, element, "top", &logo.mY, problems);
  return logo;
}

}  // namespace

// ---- the logo file ------------------------------------------------------------------------------

std::array<int, 3> ParseBackColor(const std::string& text, std::string* problem) {
  // Missing or empty components stay 0 without a problem, and parts after the third are ignored:
  // "255,,16" gives 255, 0, 16 and "10,20" gives 10, 20, 0. Only the first bad component is
  // reported, and problem may be null.
  std::array<int, 3> color{};
  size_t start = 0;
  for (int& component : color) {
    if (start > text.size()) break;
    const size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // A component past the bound of every data number reads as one that is no
    // number: as 0, and named.
    const std::string why = part.empty() ? std::string() : DataNumberProblem(part);
    if (problem != nullptr && problem->empty()) *problem = why;
    int value = 0;
    if (why.empty()) StringToInt(part, &value);
    component = value;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return color;
}

bool ReadLogoFile(XMLParser& parser, LogoFile* file) {
  XMLElement element;
  // An image past its list's cap is read and dropped.
  const auto add = [&](std::vector<LogoEntry>& list) {
    if (list.size() < kMaxLogosPerList) list.push_back(ReadLogo(parser, element, &file->mProblems));
  };
  // Images of a step past the cap are not given to the last kept step.
  bool stepKept = false;
  // Elements are picked by section and name together; others are passed over. Bad values are
  // gathered in mProblems and do not stop the reading, so false means that the parser itself
  // failed, and the entries read until then stay in *file.
  while (parser.NextElement(&element)) {
    if (element.mType != XMLElement::TYPE_START) continue;
    const std::string& section = element.mSection;
    if (section == kSectionSteps && element.mValue == "ShowLogo") {
      stepKept = file->mSteps.size() < kMaxLogoSteps;
      if (!stepKept) continue;
      LogoStepEntry step;
      ReadNotedIntAttribute(parser, element, "time", &step.mTime, &file->mProblems);
      const std::string& backColor = AttributeText(element, "backcolor");
      std::string problem;
      step.mBackColor = ParseBackColor(backColor, &problem);
      if (!problem.empty()) {
        file->mProblems.push_back(
            StrFormat("line %d: backcolor=\"%s\" %s", parser.GetCurrentLineNum(), backColor.c_str(), problem.c_str()));
      }
      file->mSteps.push_back(std::move(step));
    } else if (section == kSectionStepLogos && element.mValue == "Image" && stepKept) {
      add(file->mSteps.back().mLogos);
    } else if (section == kSectionLoading && element.mValue == "Image") {
      add(file->mLoadingLogos);
    } else if (section == kSectionTitle && element.mValue == "Image") {
      add(file->mTitleLogos);
    }
  }
  return !parser.HasFailed();
}

bool ReadLogoFile(const std::string& fileName, LogoFile* file, std::string* error) {
  XMLParser parser;
  if (!OpenDataFile(parser, fileName, error)) return false;
  // The result is not needed here, as FinishDataFile gets the same parser and supplies both the
  // result and the error.
  ReadLogoFile(parser, file);
  for (std::string& problem : file->mProblems) problem = fileName + ", " + problem;
  return FinishDataFile(parser, error);
}

std::unique_ptr<LogoImage> MakeLogo(const LogoEntry& entry, ResourceHost& app) {
  auto logo = std::make_unique<LogoImage>(entry.mName, app);
  logo->mX = entry.mX;
  logo->mY = entry.mY;
  logo->mCentered = entry.mCentered;
  return logo;
}

void LogoStep::Draw(Graphics* g) const {
  g->SetColor(Color(mBackColor[0], mBackColor[1], mBackColor[2], 255));
  g->FillRect(0, 0, 800, 600);
  for (const auto& logo : mLogos) logo->Draw(g);
}

// ---- the screen ------------------------------------------------------------------------------

TitleScreen::TitleScreen(ScreenHost* app) : mApp(app) {}

// Null once ButtonReleased has handed the link over for deletion, so it is not deleted twice.
TitleScreen::~TitleScreen() { delete mContinueLink; }

void TitleScreen::CreateContinueLink() {
  mContinueLink = new HyperlinkWidget(kContinueLinkId, this);
  mContinueLink->SetFont(FONT_DEFAULT);
  mContinueLink->mLabel = mApp->GetText(5);
  mContinueLink->mTextColor = Color(255, 255, 0);
  mContinueLink->mTextOverColor = Color(255, 255, 255);
  mContinueLink->mUnderlineThickness = 1;
  mShowingLogos = true;
  mLoadingDonePending = false;
}

void TitleScreen::LoadLogos(const std::string& fileName) {
  LogoFile file;
  std::string error;
  if (!ReadLogoFile(fileName, &file, &error)) {
    // Without a whole sequence the game goes straight to its loading screen.
    mApp->Note(error);
    mLoadingVisible = true;
    MarkDirty();
    return;
  }
  for (const std::string& problem : file.mProblems) mApp->Note(problem);
  for (const LogoStepEntry& entry : file.mSteps) {
    auto step = std::make_unique<LogoStep>();
    step->mTime = entry.mTime;
    step->mBackColor = entry.mBackColor;
    for (const LogoEntry& logo : entry.mLogos) step->mLogos.push_back(MakeLogo(logo, mApp->Pictures()));
    mLogoSteps.push_back(std::move(step));
  }
  for (const LogoEntry& logo : file.mLoadingLogos) mLoadingLogos.push_back(MakeLogo(logo, mApp->Pictures()));
}

void TitleScreen::LoadingComplete() {
  // Before the loading picture shows, the call is only remembered; Update repeats it once the
  // logos are over.
  if (!mLoadingVisible) {
    mLoadingDonePending = true;
    return;
  }
  if (mContinueLink == nullptr) return;
  mContinueLink->SetVisible(true);
  mContinueLink->SetDisabled(false);
}

void TitleScreen::AddedToManager(WidgetManager* manager) {
  Widget::AddedToManager(manager);
  if (mContinueLink == nullptr) return;
  mContinueLink->SetVisible(false);
  mContinueLink->SetDisabled(true);
  Font* font = FONT_DEFAULT;
  const int width = font != nullptr ? font->StringWidth(mContinueLink->mLabel) : 0;
  const int height = font != nullptr ? font->GetHeight() + 4 : 20;
  // Centred by the label's width: 100 pixels on a screen 800 wide put the left edge at 350.
  mContinueLink->Resize(mApp->ScreenWidth() / 2 - width / 2, kLinkY, width, height);
  mContinueLink->ShowHandCursor(true);
  // The link is a child of the manager, not of this screen, so RemovedFromManager has to take it
  // out again.
  manager->AddChild(mContinueLink);
}

void TitleScreen::RemovedFromManager(WidgetManager* manager) {
  Widget::RemovedFromManager(manager);
  if (mContinueLink != nullptr) manager->RemoveChild(mContinueLink);
}

void TitleScreen::Update() {
  Widget::Update();
  mApp->KeepMusicPlaying();
  if (!mLogoSteps.empty()) {
    // A step with time 3 is dropped in the third update; a time of 0 or less goes in the first.
    // One step at most goes per update, and the loading picture waits for the update after the
    // last step.
    if (--mLogoSteps.front()->mTime > 0) return;
    mLogoSteps.erase(mLogoSteps.begin());
    MarkDirty();
    return;
  }
  mShowingLogos = false;
  // Has to be set before the held-back call below, or LoadingComplete would only mark itself
  // pending again.
  mLoadingVisible = true;
  if (mLoadingDonePending) {
    mLoadingDonePending = false;
    LoadingComplete();
  }
  MarkDirty();
}

int TitleScreen::ProgressCel(double progress, int celCount) {
  // The divisor is just under 100 / 12, so percent 50 gives cel 6 and 100 reaches cel 12, the last
  // of 13. A sheet with fewer cels stops at its last one, and a count of 0 gives cel 0.
  const int percent = static_cast<int>(std::clamp(progress, 0.0, 1.0) * 100);
  const int cel = static_cast<int>(percent / 8.333333);
  return celCount <= 0 ? 0 : std::min(cel, celCount - 1);
}

void TitleScreen::Draw(Graphics* g) {
  if (mShowingLogos) {
    if (!mLogoSteps.empty()) mLogoSteps.front()->Draw(g);
    return;
  }
  if (!mLoadingVisible) {
    g->SetColor(Color::Black);
    g->FillRect(0, 0, mWidth, mHeight);
    return;
  }
  if (IMAGE_LOAD_SCREEN != nullptr) g->DrawImage(IMAGE_LOAD_SCREEN, 0, 0);
  Image* bar = IMAGE_PROGRESS_BAR;
  if ((mContinueLink == nullptr || !mContinueLink->mVisible) && bar != nullptr) {
    const int columns = std::max(1, bar->mNumCols);
    const int cels = std::min(kProgressCels, columns * std::max(1, bar->mNumRows));
    g->SetColor(Color::White);
    // Half a cel's width is taken off the middle: a sheet 1200 wide in 4 columns has cels 300
    // wide, so x is 400 - 1200 / 8 = 250.
    g->DrawImageCel(bar, 400 - bar->GetWidth() / (2 * columns), 600 - bar->GetHeight(),
                    ProgressCel(mApp->LoadingProgress(), cels));
  }
  for (const auto& logo : mLoadingLogos) logo->Draw(g);
}

void TitleScreen::ButtonReleased(int id) {
  if (id != kContinueLinkId || mContinueLink == nullptr) return;
  WidgetManager* manager = &mApp->Widgets();
  manager->RemoveChild(this);
  manager->RemoveChild(mContinueLink);
  // Deletion waits until after the update because this method runs in a call from the link and
  // still uses mApp below.
  mApp->DeleteAfterUpdate(this);
  mApp->DeleteAfterUpdate(mContinueLink);
  mContinueLink = nullptr;
  mApp->PlaySample(SOUND_CLICK);
  mApp->CreateScreens();
}

}  // namespace Kiln
