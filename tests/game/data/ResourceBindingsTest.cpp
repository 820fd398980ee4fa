// Handles named as their resource ids, bound after their group loads from a
// manifest the test writes: every handle of a group, and what a missing id does.
#include "game/data/ResourceBindings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/ResourceLoadingFixture.h"
#include "graphics/Font.h"
#include "graphics/Image.h"

namespace {

using Kiln::ResourceBinding;
using Kiln::ResourceManager;

// Tests the lists that pair a resource id with a pointer to a global image, sound or font handle.
// A test writes a manifest with WriteGroups, loads a group with Load, calls that group's bind
// function, then compares the handles with the manager's own lookups through Bound. The order
// matters, since a bind succeeds only for ids whose resources are already loaded. The handles are
// globals that outlive a test, so SetUp clears all three lists first; otherwise a value bound by
// an earlier test could pass for a fresh one.
class ResourceBindingsTest : public restest::ResourceLoadingTest {
 protected:
  void SetUp() override {
    ResourceLoadingTest::SetUp();
    for (auto group :
         {Kiln::InitResourceBindings(), Kiln::TitleScreenResourceBindings(), Kiln::GameResourceBindings()}) {
      // Cleared means nullptr for an image or font and 0 for a sound, the values the tests read as
      // not bound.
      Kiln::ClearResourceHandles(group);
    }
    // One file of each kind serves all the ids. The size of 3 by 2 is what the width and height
    // checks on bound images read back.
    WriteFlat("images/pic.png", 3, 2, 0xFF804020);
    WriteSound("sounds/tone.wav");
    WriteFont("fonts/plain.txt", "fonts/plain.png");
  }

  // A manifest with one group per binding list, every id of it but those left out.
  void WriteGroups(const std::map<std::string, std::span<const ResourceBinding>>& groups,
                   const std::set<std::string>& leftOut = {}) {
    std::string body;
    // The map is walked in name order, so Game comes before Init and TitleScreen in the manifest,
    // whatever order the caller wrote.
    for (const auto& [group, bindings] : groups) {
      body += "<Resources id=\"" + group + "\">\n";
      for (const ResourceBinding& binding : bindings) {
        if (leftOut.count(binding.mId) != 0) continue;
        const std::string id = binding.mId;
        // The pointer type held in the variant decides the element, so the manifest follows a
        // binding that changes kind.
        if (std::holds_alternative<Kiln::Image**>(binding.mHandle)) {
          body += "  <Image id=\"" + id + "\" path=\"images/pic.png\"/>\n";
        } else if (std::holds_alternative<int*>(binding.mHandle)) {
          body += "  <Sound id=\"" + id + "\" path=\"sounds/tone\"/>\n";
        } else {
          body += "  <Font id=\"" + id + "\" path=\"fonts/plain.txt\" tags=\"bold\"/>\n";
        }
      }
      body += "</Resources>\n";
    }
    WriteManifest(body);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(ParseManifest()) << mManager.GetErrorText();
  }
  void Load(const std::string& group) { ASSERT_TRUE(mManager.LoadResources(group)) << mManager.GetErrorText(); }

  // Whether the handle holds what the manager has loaded under its id.
  bool Bound(const ResourceBinding& binding) {
    // The expected value comes from a fresh lookup by id, not from the bind function. std::visit
    // needs an overload for each handle type, so a new kind of resource must be added here too.
    struct Check {
      ResourceManager& mManager;
      const char* mId;
      bool operator()(Kiln::Image** handle) const {
        // Without the null test, an unset handle would count as bound if the lookup also gave
        // null.
        return *handle != nullptr && *handle == mManager.GetImageThrow(mId).GetImage();
      }
      bool operator()(int* handle) const { return *handle == mManager.GetSoundThrow(mId); }
      bool operator()(Kiln::Font** handle) const { return *handle != nullptr && *handle == mManager.GetFontThrow(mId); }
    };
    return std::visit(Check{mManager, binding.mId}, binding.mHandle);
  }
  void ExpectStopAt(const std::string& missing, const std::string& error);
};

TEST_F(ResourceBindingsTest, EachGroupBindsEveryHandleOfItsIds) {
  WriteGroups({{"Init", Kiln::InitResourceBindings()},
               {"TitleScreen", Kiln::TitleScreenResourceBindings()},
               {"Game", Kiln::GameResourceBindings()}});
  // Parsing the manifest binds nothing: one handle of each kind still has its cleared value.
  EXPECT_EQ(Kiln::FONT_DEFAULT, nullptr);
  EXPECT_EQ(Kiln::IMAGE_LOAD_SCREEN, nullptr);
  EXPECT_EQ(Kiln::SOUND_CLICK, 0);

  Load("Init");
  EXPECT_TRUE(Kiln::BindInitResources(mManager));
  Load("TitleScreen");
  EXPECT_TRUE(Kiln::BindTitleScreenResources(mManager));
  Load("Game");
  EXPECT_TRUE(Kiln::BindGameResources(mManager));
  EXPECT_FALSE(mManager.HadError()) << mManager.GetErrorText();

  struct Group {
    std::span<const ResourceBinding> bindings;
    int images, sounds, fonts;
  };
  // Bound can only check entries that are in a list, so these fixed counts catch one that was
  // dropped, added or changed in kind. Game has 152 + 51 = 203 entries.
  const Group groups[] = {{Kiln::InitResourceBindings(), 5, 0, 6},
                          {Kiln::TitleScreenResourceBindings(), 1, 1, 0},
                          {Kiln::GameResourceBindings(), 152, 51, 0}};
  // Runs after all three binds, so a later group that disturbed an earlier group's handles would
  // show.
  for (const Group& group : groups) {
    int images = 0, sounds = 0, fonts = 0;
    for (const ResourceBinding& binding : group.bindings) {
      EXPECT_TRUE(Bound(binding)) << binding.mId;
      images += std::holds_alternative<Kiln::Image**>(binding.mHandle);
      sounds += std::holds_alternative<int*>(binding.mHandle);
      fonts += std::holds_alternative<Kiln::Font**>(binding.mHandle);
    }
    EXPECT_EQ(images, group.images) << group.bindings.front().mId;
    EXPECT_EQ(sounds, group.sounds) << group.bindings.front().mId;
    EXPECT_EQ(fonts, group.fonts) << group.bindings.front().mId;
  }

  // The handles are the globals of the same names, usable as they stand.
  EXPECT_EQ(Kiln::IMAGE_PROGRESS_BAR->GetWidth(), 3);
  EXPECT_EQ(Kiln::IM_BONUS_HART->GetHeight(), 2);
  EXPECT_EQ(Kiln::FONT_BUTTON_SMALL->StringWidth("AA"), 6);
  EXPECT_EQ(Kiln::SOUND_CONTINUE, mManager.GetSoundThrow("SOUND_CONTINUE"));
  EXPECT_EQ(Kiln::SOUND_WORKING_MOTOR, mManager.GetSoundThrow("SOUND_WORKING_MOTOR"));
  // Both ids name the same sound file, yet each must get its own number.
  EXPECT_NE(Kiln::SOUND_AIROPLANE, Kiln::SOUND_WORKING_MOTOR);
  // The manager keeps what the handles point at; it was not unloaded by binding.
  EXPECT_TRUE(mHost.mSounds.Holds(Kiln::SOUND_TREE));
}

// A Game manifest without one id: the binding stops at that id and says which.
void ResourceBindingsTest::ExpectStopAt(const std::string& missing, const std::string& error) {
  // The id is absent from the manifest itself, so parsing and loading still succeed and the
  // failure can come only from the bind.
  WriteGroups({{"Game", Kiln::GameResourceBindings()}}, {missing});
  Load("Game");
  // Values from an earlier binding that the stop must leave alone.
  for (const ResourceBinding& binding : Kiln::GameResourceBindings()) {
    // The unary plus makes decltype give the plain value type, int or a pointer, instead of a
    // reference. 77 is a marker that differs from a cleared handle; as a pointer it is only
    // compared, never followed.
    std::visit([](auto* handle) { *handle = decltype(+*handle)(77); }, binding.mHandle);
  }

  EXPECT_FALSE(Kiln::BindGameResources(mManager));
  EXPECT_EQ(mManager.GetErrorText(), error);
  bool reached = false;
  for (const ResourceBinding& binding : Kiln::GameResourceBindings()) {
    // Turns true at the missing id and stays true, so that id's own handle must also still hold
    // 77. This relies on the bind going through the list in the same order.
    reached = reached || binding.mId == missing;
    if (!reached) {
      EXPECT_TRUE(Bound(binding)) << binding.mId;
    } else {
      std::visit([&](auto* handle) { EXPECT_EQ(*handle, decltype(+*handle)(77)) << binding.mId; }, binding.mHandle);
    }
  }
}

TEST_F(ResourceBindingsTest, WithoutTheLastIdEveryOtherHandleIsBound) {
  ExpectStopAt("SOUND_WORKING_MOTOR", "Sound resource not found: SOUND_WORKING_MOTOR");
}

TEST_F(ResourceBindingsTest, AMissingIdStopsItsGroupThere) {
  ExpectStopAt("IMAGE_CLOCK", "Image resource not found: IMAGE_CLOCK");
}

TEST_F(ResourceBindingsTest, BindingAGroupThatIsNotLoadedFailsAtItsFirstId) {
  // The ids are declared but Load is not called, so the very first lookup fails and the handles
  // keep the null from SetUp.
  WriteGroups({{"Init", Kiln::InitResourceBindings()}});
  EXPECT_FALSE(Kiln::BindInitResources(mManager));
  EXPECT_EQ(mManager.GetErrorText(), "Font resource not found: FONT_BUTTON");
  EXPECT_EQ(Kiln::FONT_BUTTON, nullptr);
  EXPECT_EQ(Kiln::IMAGE_PROGRESS_BAR, nullptr);
}

}  // namespace
