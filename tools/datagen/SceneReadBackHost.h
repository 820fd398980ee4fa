#pragma once
// The scene host of the generator's read-back checks: scripts are read with the
// game's own readers, but nothing runs, draws or plays at build time. A customer
// figure is known by its type's name only; a name that is no customer type is
// kept for the check to report.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/comics/ComicsHost.h"

namespace datagen {

class SceneReadBackHost : public Kiln::ComicsHost {
 public:
  explicit SceneReadBackHost(std::vector<std::string> customerTypes) : mCustomerTypes(std::move(customerTypes)) {}

  std::unique_ptr<Kiln::ComicsFigure> CreateFigure(const std::string& personName, bool) override {
    if (std::find(mCustomerTypes.begin(), mCustomerTypes.end(), personName) == mCustomerTypes.end()) {
      mUnknownFigures.push_back(personName);
      return nullptr;
    }
    // A figure without pictures: the reader still takes the node's animation parts.
    return std::make_unique<StandInFigure>();
  }
  // Events are checked where their patches are written.
  std::unique_ptr<Kiln::ComicsEventPatch> LoadEventPatch(Kiln::Comics*, const std::string&) override { return nullptr; }
  Kiln::Font* GetLayoutFont() override { return nullptr; }
  void PlaySample(int) override {}
  const Kiln::LanguageTable* GetLanguageTable() override { return nullptr; }
  int GetGameCompleteTotal() override { return 0; }
  void ClearLevelEffects() override {}
  void RunProcedure(const std::string&) override {}
  void DrawProcedural(Kiln::Graphics*, const std::string&) override {}
  void DrawPixelObjects(Kiln::Graphics*, Kiln::ComicsImage*) override {}
  // The generator's own check reads each scene through the loader and fails on
  // its error; a report here adds nothing to that.
  void ReportProblem(const std::string&) override {}

  // PersonName texts read so far that name no customer type.
  std::vector<std::string> mUnknownFigures;

 private:
  class StandInFigure : public Kiln::ComicsFigure {
   public:
    void SetAnime(int) override {}
    void UpdateAnime() override {}
    Kiln::Image* GetFrameImage() override { return nullptr; }
  };

  std::vector<std::string> mCustomerTypes;
};

}  // namespace datagen
