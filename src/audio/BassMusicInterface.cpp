/*
 * Carries out the player's song operations as calls on the streaming library, choosing between
 * stream and module by which handle a song holds. The constructor takes a reference to the shared
 * library and starts it; Load fills one handle, and the play, pause and volume calls work on that
 * handle. Close stops and frees the library, and the destructor then gives the reference back. The
 * instance is shared by the process, so settings such as the music volume reach beyond one player.
 */
#include "audio/BassMusicInterface.h"

#include "base/Common.h"
#include "files/PakInterface.h"

namespace Kiln {

std::unique_ptr<BASS_INSTANCE> gBassInstance;

namespace {

LibraryReferences gBassReferences;

// Flag bits of the library: loop, and the ramping bits it ignores.
constexpr uint32_t kFlagLoop = platform::StreamLibrary::kFlagLoop;
constexpr uint32_t kFlagsModulePlay = 0x8200;
constexpr uint32_t kFlagsModuleFade = 0x200;
constexpr uint32_t kFlagsModuleLoad = 0x204;

// An order number as the library's position: bit 31 set, sign-extended to 64 bits.
uint64_t OrderPosition(int order) {
  // Only the low 16 bits of the order survive: order 3 becomes 0xFFFFFFFF80000003.
  const uint32_t value = (static_cast<uint32_t>(order) & 0xFFFF) | 0x80000000u;
  return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

// 0..100 for the library from a linear volume; never below 0, which an unsigned
// option would read as loudest.
int Percent(double volume) {
  const double percent = volume * 100.0;
  // Written as a negated test so that NaN gives 0 as well. The upper cap keeps the cast within
  // int, and fractions are cut off: 0.755 gives 75.
  if (!(percent > 0.0)) return 0;
  return percent > 100000.0 ? 100000 : static_cast<int>(percent);
}

// Case does not matter, so "Theme.OGG" is a stream; a name without a dot is taken for a module.
bool IsStreamFile(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : StringToLower(fileName.substr(dot + 1));
  return extension == "wav" || extension == "ogg" || extension == "mp3";
}

}  // namespace

void LoadBassDLL(platform::SoundDevice* device) { AcquireShared(gBassInstance, gBassReferences, device); }

void FreeBassDLL() { ReleaseShared(gBassInstance, gBassReferences); }

// The one instantiation that the extern template declaration in the header relies on.
template class MusicPlayer<BassFlavour>;

// --- the library reference ----------------------------------------------------------

BassFlavour::BassFlavour(platform::SoundDevice* device) {
  // Must come first: Library() dereferences the shared instance without a test.
  LoadBassDLL(device);
  // Starting the library must leave the output volume as the user had it.
  const double outputVolume = device != nullptr ? device->SystemVolume() : 1.0;
  Library().Init(1, 44100, 0, nullptr);
  Library().SetConfig(0, 2000);
  if (device != nullptr) device->SetSystemVolume(outputVolume);
  Library().Start();
}

BassFlavour::~BassFlavour() { FreeBassDLL(); }

// Freeing the library frees every song's handles with it.
void BassFlavour::Close(const std::map<int, Song>&) {
  Library().Stop();
  Library().Free();
}

platform::StreamLibrary& BassFlavour::Library() { return *gBassInstance->mLibrary; }

// --- loading ------------------------------------------------------------------------

bool BassFlavour::Load(const std::string& fileName, Song& song) {
  if (IsStreamFile(fileName)) {
    song.mHStream = Library().StreamCreateFile(OpenFileSource(fileName), 0, 0, 0);
  } else {
    std::unique_ptr<ByteSource> file = OpenFileSource(fileName);
    if (!file) return false;
    song.mHMusic = Library().MusicLoad(std::move(file), 0, 0, kFlagsModuleLoad, 0);
  }
  // A handle of 0 means that the library did not accept the file.
  return song.GetHandle() != 0;
}

void BassFlavour::Free(const Song& song) {
  if (song.mHStream != 0) {
    Library().StreamFree(song.mHStream);
  } else if (song.mHMusic != 0) {
    Library().MusicFree(song.mHMusic);
  }
}

// --- playing ------------------------------------------------------------------------

void BassFlavour::PlayModuleAt(const Song& song, int offset, uint32_t flags) {
  // The position and flags are set while the channel is stopped, and the false passed to
  // ChannelPlay keeps it from restarting at the beginning.
  Library().ChannelStop(song.mHMusic);
  Library().ChannelSetPosition(song.mHMusic, OrderPosition(offset));
  Library().ChannelSetFlags(song.mHMusic, flags);
  Library().ChannelPlay(song.mHMusic, false);
}

void BassFlavour::PlayStreamAt(const Song& song, int offset, bool noLoop) {
  Library().ChannelSetFlags(song.mHStream, noLoop ? 0 : kFlagLoop);
  // Offset -1 continues where the stream stood; anything else starts over.
  Library().ChannelPlay(song.mHStream, offset != -1);
  // Seeking has to follow the play call, whose restart would otherwise undo it. The offset is a
  // library position here, not an order number as for modules.
  if (offset > 0) Library().ChannelSetPosition(song.mHStream, static_cast<uint64_t>(offset));
}

void BassFlavour::Play(int songId, const Song& song, int offset, bool noLoop) {
  // The song's volume goes in before the channel starts, so nothing sounds at an older level.
  Apply(songId, song);
  Library().ChannelStop(song.GetHandle());
  if (song.mHMusic != 0) {
    PlayModuleAt(song, offset, (noLoop ? 0 : kFlagLoop) | kFlagsModulePlay);
  } else {
    PlayStreamAt(song, offset, noLoop);
  }
}

// Starts the channel at the song's current volume and does no ramping itself; a rise has to come
// from later Apply calls with a changed mVolume.
void BassFlavour::FadeIn(int songId, const Song& song, int offset, bool noLoop) {
  Library().ChannelStop(song.GetHandle());
  Apply(songId, song);
  if (song.mHMusic == 0) {
    PlayStreamAt(song, offset, noLoop);
  } else if (offset == -1) {
    Library().ChannelPlay(song.mHMusic, true);
  } else {
    PlayModuleAt(song, offset, (noLoop ? 0 : kFlagLoop) | kFlagsModuleFade);
  }
}

void BassFlavour::Stop(int, const Song& song) { Library().ChannelStop(song.GetHandle()); }

void BassFlavour::SetPaused(int, const Song& song, bool paused) {
  if (paused) {
    Library().ChannelPause(song.GetHandle());
  } else {
    // False resumes where the pause left the channel instead of starting over.
    Library().ChannelPlay(song.GetHandle(), false);
  }
}

bool BassFlavour::IsPlaying(int, const Song& song) {
  return Library().ChannelIsActive(song.GetHandle()) == platform::StreamLibrary::kActivePlaying;
}

bool BassFlavour::IsPaused(int, const Song& song) {
  return Library().ChannelIsActive(song.GetHandle()) == platform::StreamLibrary::kActivePaused;
}

// --- volumes ------------------------------------------------------------------------

void BassFlavour::Apply(int, const Song& song) {
  // Sets this song's level only; frequency and pan keep their values.
  Library().ChannelSetAttributes(song.GetHandle(), platform::StreamLibrary::kFrequencyUnchanged, Percent(song.mVolume),
                                 platform::StreamLibrary::kPanUnchanged);
}

// The music volume is the library's own, for streams and modules alike.
void BassFlavour::SetVolume(double volume, const std::map<int, Song>&) {
  const auto percent = static_cast<uint32_t>(Percent(volume));
  Library().SetConfig(platform::StreamLibrary::kConfigModuleVolume, percent);
  Library().SetConfig(platform::StreamLibrary::kConfigStreamVolume, percent);
}

void BassFlavour::Amplify(const Song& song, double amplification) {
  // Percent allows more than 100, so an amplification of 1.5 is passed on as 150.
  Library().MusicSetAttribute(song.GetHandle(), platform::StreamLibrary::kAttribAmplify,
                              static_cast<uint32_t>(Percent(amplification)));
}

}  // namespace Kiln
