/*
 * Keeps the live emitters packed at the front of a fixed array, so updating and drawing walk only
 * filled slots and a removal closes its gap with the last emitter.
 */
#include "graphics/ParticleManager.h"

namespace Kiln {

ParticleManager::ParticleManager(float updatesPerSecond) : mUpdatesPerSecond(updatesPerSecond) {}

ParticleManager::~ParticleManager() { KillAll(); }

ParticleEmitter* ParticleManager::SpawnEmitter(const ParticleEmitter& model, float x, float y) {
  if (mNumEmitters >= kMaxEmitters) return nullptr;
  auto* emitter = new ParticleEmitter(model, mUpdatesPerSecond);
  emitter->FireAt(x, y);
  // Copied once at spawning, so a later change of the manager's offset does not reach this
  // emitter.
  emitter->mDrawOffsetX = mDrawOffsetX;
  emitter->mDrawOffsetY = mDrawOffsetY;
  mEmitters[mNumEmitters++] = emitter;
  return emitter;
}

void ParticleManager::Update(float elapsedSeconds) {
  for (int i = 0; i < mNumEmitters;) {
    ParticleEmitter* emitter = mEmitters[i];
    emitter->Update(elapsedSeconds);
    if (emitter->IsStopped() && emitter->mNumParticles == 0) {
      RemoveAt(i);
      continue;  // the emitter moved here is updated in this pass too
    }
    ++i;
  }
}

void ParticleManager::Render(Graphics* g) {
  for (int i = 0; i < mNumEmitters; ++i) mEmitters[i]->Render(g);
}

void ParticleManager::KillEmitter(ParticleEmitter* emitter) {
  for (int i = 0; i < mNumEmitters; ++i) {
    // Only addresses are compared, so a null pointer matches no live slot.
    if (mEmitters[i] == emitter) {
      RemoveAt(i);
      return;
    }
  }
}

void ParticleManager::KillAll() {
  for (int i = 0; i < mNumEmitters; ++i) {
    delete mEmitters[i];
    mEmitters[i] = nullptr;
  }
  mNumEmitters = 0;
}

void ParticleManager::RemoveAt(int index) {
  delete mEmitters[index];
  // With 5 live, removing index 1 moves slot 4 into slot 1 and clears slot 4; removing the last
  // index just clears it.
  mEmitters[index] = mEmitters[--mNumEmitters];
  mEmitters[mNumEmitters] = nullptr;
}

}  // namespace Kiln
