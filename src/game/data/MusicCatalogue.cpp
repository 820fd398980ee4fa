/*
 * Reads named compositions, each a list of song ids, and chooses which track plays. Reading comes
 * first and hands each file to the music interface under its id; PlayComposition then selects by
 * name, and KeepPlaying starts another random track of that composition once the current one has
 * stopped. The selection is a pair of indexes, the composition and the track within it, which all
 * the playing methods share. Without a music interface the selection still changes, but nothing is
 * played.
 */
#include "game/data/MusicCatalogue.h"

#include <cstdlib>

#include "audio/MusicInterface.h"
#include "files/XMLParser.h"
#include "game/data/DataFile.h"

namespace Kiln {

MusicCatalogue::MusicCatalogue(MusicInterface* music, RandomSource random)
    : mMusic(music), mRandom(random ? std::move(random) : RandomSource([] { return std::rand(); })) {}

// --- reading the catalogue ------------------------------------------------------------------

bool MusicCatalogue::Load(const std::string& fileName) {
  XMLParser parser;
  return OpenDataFile(parser, fileName, &mError) && Read(parser);
}

bool MusicCatalogue::Read(XMLParser& parser) {
  XMLElement element;
  while (NextStartElement(parser, &element)) {
    if (element.mValue == "Composition") {
      mCompositions.emplace_back();
      mCompositions.back().mName = AttributeText(element, "Name");
    } else if (element.mValue == "Sound") {
      const std::string& file = AttributeText(element, "file");
      // A Sound ahead of the first Composition has no list to join; skipping it here also uses up
      // no song id.
      if (file.empty() || mCompositions.empty()) continue;
      const int songId = mNextSongId++;
      mCompositions.back().mTracks.push_back(songId);
      if (mMusic != nullptr && !mMusic->LoadMusic(songId, file))
        mTrackProblems.push_back(file + ": the music cannot be read; it is left out");
    }
  }
  return FinishDataFile(parser, &mError);
}

// --- playing --------------------------------------------------------------------------------

int MusicCatalogue::RandomTrackOf(const MusicComposition& composition) {
  // An injected source may hand out negative numbers; the index must not be.
  const unsigned draw = static_cast<unsigned>(mRandom());
  // A draw of -1 turns into 4294967295 with a 32-bit unsigned, which for 4 tracks gives index 3.
  // The list must not be empty, as the remainder would divide by zero; both callers check the size
  // first.
  return static_cast<int>(draw % composition.mTracks.size());
}

void MusicCatalogue::PlayComposition(const std::string& name) {
  for (size_t i = 0; i < mCompositions.size(); ++i) {
    const MusicComposition& composition = mCompositions[i];
    if (composition.mName != name) continue;
    // Set before the track count is looked at, so a composition without tracks still becomes
    // current while the music already playing goes on.
    mCurrentComposition = static_cast<int>(i);
    if (composition.mTracks.size() >= 2) {
      mCurrentTrack = RandomTrackOf(composition);
      if (mMusic != nullptr) mMusic->PlayMusic(composition.mTracks[static_cast<size_t>(mCurrentTrack)], 0, true);
    } else if (composition.mTracks.size() == 1) {
      mCurrentTrack = 0;
      if (mMusic != nullptr) mMusic->PlayMusic(composition.mTracks[0], 0, false);
    }
  }
}

void MusicCatalogue::PlayRandomTrack() {
  if (mCurrentComposition < 0) return;
  const MusicComposition& composition = mCompositions[static_cast<size_t>(mCurrentComposition)];
  if (composition.mTracks.empty()) return;
  // The draw does not exclude the track that was current, so the same one may come up again.
  mCurrentTrack = RandomTrackOf(composition);
  if (mMusic != nullptr) mMusic->PlayMusic(composition.mTracks[static_cast<size_t>(mCurrentTrack)], 0, true);
}

int MusicCatalogue::GetCurrentTrack() const {
  if (mCurrentComposition < 0) return -1;
  // A composition without tracks keeps the track index of the one chosen before.
  const std::vector<int>& tracks = mCompositions[static_cast<size_t>(mCurrentComposition)].mTracks;
  if (mCurrentTrack < 0 || static_cast<size_t>(mCurrentTrack) >= tracks.size()) return -1;
  return tracks[static_cast<size_t>(mCurrentTrack)];
}

void MusicCatalogue::KeepPlaying() {
  const int song = GetCurrentTrack();
  // A negative song means that nothing is selected or the selection has no such track, so there is
  // nothing to keep going.
  if (song < 0 || mMusic == nullptr) return;
  if (!mMusic->IsPlaying(song)) PlayRandomTrack();
}

}  // namespace Kiln
