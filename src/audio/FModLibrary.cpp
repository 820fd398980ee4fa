/*
 * Holds the process's one sample library and its reference count; each load must be paired with
 * one free.
 */
#include "audio/FModLibrary.h"

namespace Kiln {

std::unique_ptr<FMOD_INSTANCE> gFModInstance;

namespace {

LibraryReferences gFModReferences;

}  // namespace

void LoadFModDLL(platform::SoundDevice* device) { AcquireShared(gFModInstance, gFModReferences, device); }

void FreeFModDLL() { ReleaseShared(gFModInstance, gFModReferences); }

}  // namespace Kiln
