#pragma once
// A bounded set of particle emitters that come and go. Owners keep template
// emitters, spawn fired copies at points and then only update and render the
// manager; emitters that have stopped and whose particles have all died are
// deleted by the manager itself.
#include "graphics/ParticleEmitter.h"

namespace Kiln {

class Graphics;

class ParticleManager {
 public:
  static constexpr int kMaxEmitters = 200;

  explicit ParticleManager(float updatesPerSecond);
  ParticleManager(const ParticleManager&) = delete;
  ParticleManager& operator=(const ParticleManager&) = delete;
  ~ParticleManager();

  // A copy of the model fired at (x, y) and owned by the manager; null, changing
  // nothing, when kMaxEmitters are live. The model's image must outlive the copy.
  ParticleEmitter* SpawnEmitter(const ParticleEmitter& model, float x, float y);
  // Updates every emitter and deletes those stopped with no particle left; the
  // last emitter takes a deleted one's place in the drawing order.
  void Update(float elapsedSeconds);
  void Render(Graphics* g);
  // Deletes the emitter when this manager holds it; otherwise nothing.
  void KillEmitter(ParticleEmitter* emitter);
  void KillAll();

  float mUpdatesPerSecond;
  int mNumEmitters = 0;
  float mDrawOffsetX = 0, mDrawOffsetY = 0;
  ParticleEmitter* mEmitters[kMaxEmitters] = {};  // the first mNumEmitters are live

 private:
  void RemoveAt(int index);
};

}  // namespace Kiln
