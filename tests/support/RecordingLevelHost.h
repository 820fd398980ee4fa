#pragma once
// A quiet level host that records the sounds it is asked to play, for tests
// that listen to a room or the level.
#include <vector>

#include "support/QuietLevelHost.h"

namespace gametest {

class RecordingLevelHost : public testsupport::QuietLevelHost {
 public:
  RecordingLevelHost() { mProfileLevel = 5; }
  void PlaySample(int soundId) override { mSounds.push_back(soundId); }

  int Count(int soundId) const {
    int count = 0;
    for (int sound : mSounds) count += sound == soundId ? 1 : 0;
    return count;
  }

  std::vector<int> mSounds;
};

}  // namespace gametest
