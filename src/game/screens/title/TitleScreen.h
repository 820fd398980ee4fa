#pragma once
// The first screen of a run: the logo sequence, then the loading picture with a
// progress strip that follows the loading thread, then a link to continue, whose
// click has the application build every other screen.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/data/LogoImage.h"
#include "widgets/ButtonListener.h"
#include "widgets/Widget.h"

namespace Kiln {

class ResourceHost;
class ScreenHost;
class HyperlinkWidget;
class XMLParser;

inline constexpr const char* kLogoFileName = "properties/logos.xml";

// One logo of the logo file, as read.
struct LogoEntry {
  std::string mName;
  int mX = 0, mY = 0;
  bool mCentered = false;
};

// One full-screen step of the sequence, as read.
struct LogoStepEntry {
  int mTime = 0;                    // updates on show
  std::array<int, 3> mBackColor{};  // red, green, blue; black when not given
  std::vector<LogoEntry> mLogos;
};

// What the logo file holds: the sequence before loading, the logos over the
// loading picture and those of the title menu.
struct LogoFile {
  std::vector<LogoStepEntry> mSteps;
  std::vector<LogoEntry> mLoadingLogos;
  std::vector<LogoEntry> mTitleLogos;
  // Numbers that were no numbers, each with its line; they read as 0, as a
  // missing one does, and the screens name them with the file.
  std::vector<std::string> mProblems;
};

// Each logo is a picture read from its own file, so a list is capped: entries
// past the cap are skipped, as are steps past theirs.
inline constexpr size_t kMaxLogoSteps = 16;
inline constexpr size_t kMaxLogosPerList = 16;

// Reads the file; false when it cannot be opened. A file that breaks part way
// keeps what came before the break.
// False, with the file and the reason in error, when the file is missing or
// breaks part way; what was read before the break is in file.
bool ReadLogoFile(const std::string& fileName, LogoFile* file, std::string* error);
bool ReadLogoFile(XMLParser& parser, LogoFile* file);
// "r,g,b": each component the text between commas; missing ones are 0. A
// written component that is no number, or one past the bound of every data
// number, reads as 0 too, and *problem (when given) gets why, for the first.
std::array<int, 3> ParseBackColor(const std::string& text, std::string* problem = nullptr);

// One step of the sequence on show.
struct LogoStep {
  int mTime = 0;
  std::array<int, 3> mBackColor{};
  std::vector<std::unique_ptr<LogoImage>> mLogos;
  void Draw(Graphics* g) const;
};

std::unique_ptr<LogoImage> MakeLogo(const LogoEntry& entry, ResourceHost& app);

class TitleScreen : public Widget, public ButtonListener {
 public:
  static constexpr int kContinueLinkId = 1;

  explicit TitleScreen(ScreenHost* app);
  ~TitleScreen() override;

  void CreateContinueLink();
  void LoadLogos(const std::string& fileName = kLogoFileName);
  void LoadingComplete();

  void AddedToManager(WidgetManager* manager) override;
  void RemovedFromManager(WidgetManager* manager) override;
  void Update() override;
  void Draw(Graphics* g) override;
  void ButtonReleased(int id) override;

  // The strip's cel for a loading progress of 0 to 1: 0 to 12, clamped to the
  // strip's cels.
  static int ProgressCel(double progress, int celCount);

  ScreenHost* mApp;
  HyperlinkWidget* mContinueLink = nullptr;  // owned until the click hands it on
  bool mShowingLogos = false;
  bool mLoadingVisible = false;
  std::vector<std::unique_ptr<LogoImage>> mLoadingLogos;
  std::vector<std::unique_ptr<LogoStep>> mLogoSteps;
  bool mLoadingDonePending = false;
};

}  // namespace Kiln
