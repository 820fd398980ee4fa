// The scene clock: one tick per Update, node clocks, the seven tracks of every
// node, pauses, the global shift, particle bursts, procedures, and the restart
// that rebuilds every track's state for the start time.
#include "game/comics/Comics.h"

#include "graphics/ParticleEmitter.h"
#include "graphics/ParticleManager.h"

namespace Kiln {

namespace {

// What differs between the five interpolated tracks: the value a finished part
// commits, the texts evaluated again when a part becomes current, the value put
// back on a jump back or restart, and whether the marker outlives the last part.
struct MoveOps {
  static void Commit(ComicsImage& n, const ComicsMovePart& p) {
    n.mX = p.mX;
    n.mY = p.mY;
  }
  static void Eval(ComicsImage& n, ComicsMovePart& p) {
    if (!p.mXText.empty()) p.mX = n.EvalValue(p.mXText);
    if (!p.mYText.empty()) p.mY = n.EvalValue(p.mYText);
  }
  static void Restore(ComicsImage& n, ComicsMovePart& p0) {
    if (!p0.mInitXText.empty())
      n.mX = n.EvalValue(p0.mInitXText);
    else
      n.mX = p0.mInitX == -1.0 ? n.mStartX : p0.mInitX;
    if (!p0.mInitYText.empty())
      n.mY = n.EvalValue(p0.mInitYText);
    else
      n.mY = p0.mInitY == -1.0 ? n.mStartY : p0.mInitY;
  }
  static bool KeepMarker(const ComicsImage&) { return false; }
};

struct AlphaOps {
  static void Commit(ComicsImage& n, const ComicsTransparencyPart& p) { n.mAlpha = p.mAlpha; }
  static void Eval(ComicsImage& n, ComicsTransparencyPart& p) {
    if (!p.mAlphaText.empty()) p.mAlpha = TruncateToInt(n.EvalValue(p.mAlphaText));
  }
  static void Restore(ComicsImage& n, ComicsTransparencyPart&) { n.mAlpha = n.mStartAlpha; }
  static bool KeepMarker(const ComicsImage&) { return false; }
};

struct ScaleOps {
  static void Commit(ComicsImage& n, const ComicsScalePart& p) { n.mScale = p.mScale; }
  static void Eval(ComicsImage& n, ComicsScalePart& p) {
    if (!p.mScaleText.empty()) p.mScale = n.EvalValue(p.mScaleText);
  }
  static void Restore(ComicsImage& n, ComicsScalePart&) { n.mScale = n.mStartScale; }
  static bool KeepMarker(const ComicsImage& n) { return n.mScale != 1.0; }
};

struct DegreeOps {
  static void Commit(ComicsImage& n, const ComicsDegreePart& p) {
    n.mAngle = p.mAngle;
    n.mPivotX = p.mPivotX;
    n.mPivotY = p.mPivotY;
  }
  static void Eval(ComicsImage& n, ComicsDegreePart& p) {
    if (!p.mAngleText.empty()) p.mAngle = n.EvalValue(p.mAngleText);
    if (!p.mPivotXText.empty()) p.mPivotX = n.EvalValue(p.mPivotXText);
    if (!p.mPivotYText.empty()) p.mPivotY = n.EvalValue(p.mPivotYText);
  }
  // The rotation centre stays where the last finished part left it.
  static void Restore(ComicsImage& n, ComicsDegreePart&) { n.mAngle = n.mStartAngle; }
  static bool KeepMarker(const ComicsImage& n) { return n.mAngle != 0; }
};

struct RGBOps {
  static void Commit(ComicsImage& n, const ComicsRGBPart& p) {
    n.mRed = p.mRed;
    n.mGreen = p.mGreen;
    n.mBlue = p.mBlue;
  }
  static void Eval(ComicsImage& n, ComicsRGBPart& p) {
    if (!p.mRedText.empty()) p.mRed = TruncateToInt(n.EvalValue(p.mRedText));
    if (!p.mGreenText.empty()) p.mGreen = TruncateToInt(n.EvalValue(p.mGreenText));
    if (!p.mBlueText.empty()) p.mBlue = TruncateToInt(n.EvalValue(p.mBlueText));
  }
  static void Restore(ComicsImage& n, ComicsRGBPart&) {
    n.mRed = n.mStartRed;
    n.mGreen = n.mStartGreen;
    n.mBlue = n.mStartBlue;
  }
  static bool KeepMarker(const ComicsImage&) { return false; }
};

// A track with repeat below 1 (and not -1, endless) has played out.
template <class Part>
bool TrackIdle(const std::vector<Part>& parts) {
  return parts.empty() || (parts[0].mRepeat < 1 && parts[0].mRepeat != -1);
}

// Clocks stop at the top of the int range instead of wrapping: scripts may start
// them anywhere.
int Advance(int& clock) {
  if (clock < INT_MAX) ++clock;
  return clock;
}

// Figure states by animation name; -1 for a name that sets none.
int FigureState(const std::string& name) {
  if (name == "idle") return 1;
  if (name == "eat") return 0;
  if (name == "angry") return 2;
  return -1;
}

}  // namespace

void ComicsImage::SetFigureAnime(const std::string& name) {
  const int state = FigureState(name);
  if (mPerson && state >= 0) mPerson->SetAnime(state);
}

void ComicsImage::ClearMarker(int trackSlot, int marker) {
  const bool keep = (marker == kMarkScale && mScale != 1.0) || (marker == kMarkDegree && mAngle != 0);
  if (!keep) mTrackActive[trackSlot] = 0;
}

// --- interpolated tracks ------------------------------------------------------------

template <class Part, class Ops>
void ComicsImage::StepTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker) {
  if (TrackIdle(parts)) return ClearMarker(trackSlot, marker);
  int& k = mPartIndex[trackSlot];
  int& partTick = mPartTicks[tickSlot];
  const int n = static_cast<int>(parts.size());
  const int clock = Advance(parts[0].mTrackTick);
  if (k >= 0 && k < n) {
    Part& current = parts[k];
    // A part with Time -1 never starts and holds the track.
    if (current.mTime != -1 && clock >= current.mTime && partTick <= current.mMoveTime) {
      mTrackActive[trackSlot] = marker;
      if (partTick == current.mMoveTime) {
        Ops::Commit(*this, current);
        ++k;
        if (k >= n) {
          ClearMarker(trackSlot, marker);
          if (parts[0].mRepeat != -1) --parts[0].mRepeat;
        } else {
          Ops::Eval(*this, parts[k]);
        }
        partTick = 0;
      } else {
        ++partTick;
      }
    }
  } else {
    ClearMarker(trackSlot, marker);
  }
  Part& first = parts[0];
  if (first.mRestart != -1 && clock >= first.mRestart) {
    first.mTrackTick = first.mReinit;
    Ops::Restore(*this, first);
    Ops::Eval(*this, first);
    ScanTrack<Part, Ops>(parts, tickSlot, trackSlot, marker, first.mTrackTick);
  }
}

// Finds the part current at the track clock, committing those already finished.
template <class Part, class Ops>
void ComicsImage::ScanTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker, int clock) {
  const bool sticky = marker == kMarkScale || marker == kMarkDegree;
  int& k = mPartIndex[trackSlot];
  int& partTick = mPartTicks[tickSlot];
  k = 0;
  partTick = 0;
  int firstPending = -1;
  const int n = static_cast<int>(parts.size());
  for (int i = 0; i < n; ++i) {
    Part& part = parts[i];
    const long long end = static_cast<long long>(part.mTime) + part.mMoveTime;
    if (part.mTime == clock || (part.mTime < clock && clock < end)) {
      Ops::Eval(*this, part);
      k = i;
      partTick = clock - part.mTime;
      if (sticky) mTrackActive[trackSlot] = marker;
      return;
    }
    if (clock >= end) {
      Ops::Eval(*this, part);
      Ops::Commit(*this, part);
      if (sticky) mTrackActive[trackSlot] = marker;
    } else if (firstPending < 0) {
      firstPending = i;
    }
  }
  // No part runs at the clock: the first one still to come is next; when every
  // part has finished the track holds its last values instead of playing the
  // first part again.
  k = firstPending >= 0 ? firstPending : n;
  if (k >= n) ClearMarker(trackSlot, marker);
}

template <class Part, class Ops>
void ComicsImage::RestartTrack(std::vector<Part>& parts, int tickSlot, int trackSlot, int marker, int clock) {
  if (parts.empty()) return;
  parts[0].mTrackTick = clock;
  Ops::Restore(*this, parts[0]);
  Ops::Eval(*this, parts[0]);
  ScanTrack<Part, Ops>(parts, tickSlot, trackSlot, marker, clock);
}

// --- sound and animation tracks -------------------------------------------------------

namespace {

// The sound part to wait for once the track clock has been set (restart, loop
// or skip): the first one not yet behind the clock; past the end when every
// part is, so that a part the clock has already passed never blocks the rest.
int NextSoundPart(const std::vector<ComicsSoundPart>& parts, int clock) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].mTime >= clock) return static_cast<int>(i);
  }
  return static_cast<int>(parts.size());
}

}  // namespace

void ComicsImage::StepSound() {
  int& marker = mTrackActive[kTrackSound];
  if (TrackIdle(mSoundParts)) {
    marker = 0;
    return;
  }
  int& k = mPartIndex[kTrackSound];
  const int n = static_cast<int>(mSoundParts.size());
  ComicsSoundPart& first = mSoundParts[0];
  const int clock = Advance(first.mTrackTick);
  // A part plays once the clock has reached its time, as the other tracks
  // start theirs; a part with Time -1 never plays and holds the track.
  if (k >= 0 && k < n && mSoundParts[k].mTime != -1 && clock >= mSoundParts[k].mTime) {
    marker = kMarkSound;
    mSoundId = mSoundParts[k].mSoundId;  // plays at the next draw
    if (++k >= n && first.mRepeat != -1) --first.mRepeat;
  } else {
    marker = 0;
  }
  if (first.mRestart != -1 && clock >= first.mRestart) {
    first.mTrackTick = first.mReinit;
    k = NextSoundPart(mSoundParts, first.mTrackTick);
  }
}

namespace {

// The last part, searching from the end, whose time has come; 0 when none.
int LastStartedPart(const std::vector<ComicsAnimePart>& parts, int clock) {
  for (int i = static_cast<int>(parts.size()) - 1; i >= 0; --i) {
    if (parts[i].mTime <= clock) return i;
  }
  return 0;
}

}  // namespace

void ComicsImage::StepAnime() {
  if (TrackIdle(mAnimeParts)) return;
  int& k = mPartIndex[kTrackAnime];
  const int n = static_cast<int>(mAnimeParts.size());
  ComicsAnimePart& first = mAnimeParts[0];
  const int clock = Advance(first.mTrackTick);
  if (k >= 0 && k < n && mAnimeParts[k].mTime <= clock) {
    mAnimeName = mAnimeParts[k].mAnimeName;
    SetFigureAnime(mAnimeName);
    if (++k >= n && first.mRepeat != -1) --first.mRepeat;
  }
  if (first.mRestart != -1 && clock >= first.mRestart) {
    first.mTrackTick = first.mReinit;
    mAnimeName = mStartAnimeName;
    SetFigureAnime(mAnimeName);
    k = LastStartedPart(mAnimeParts, first.mTrackTick);
  }
}

// --- node tick ---------------------------------------------------------------------------

bool ComicsImage::EmitterAlive() const {
  if (!mEmitter || !mParticleManager) return false;
  // The manager deletes finished bursts on its own.
  for (int i = 0; i < mParticleManager->mNumEmitters; ++i) {
    if (mParticleManager->mEmitters[i] == mEmitter) return true;
  }
  return false;
}

void ComicsImage::StepBursts() {
  if (!mParticleManager) return;
  mParticleManager->Update(0.01f);
  if (!EmitterAlive()) mEmitter = nullptr;
  // Burst i fires at mTime + i * interval, for i below the burst count.
  const long long since = static_cast<long long>(mClock) - mTime;
  bool due = false;
  if (mBurstInterval == 0) {
    due = since == 0 && mBurstCount > 0;
  } else if (since % mBurstInterval == 0) {
    const long long i = since / mBurstInterval;
    due = i >= 0 && i < mBurstCount;
  }
  if (!due) return;
  mX = EvalValue(mXText);  // a random place for each burst
  mY = EvalValue(mYText);
  mFireRequest = true;
}

void ComicsImage::Update() {
  Comics& scene = *mOwner;
  if (!scene.mPauseParts.empty() && mClock == scene.mPauseParts[0].mTime && !mNoPause) {
    scene.mPaused = true;
  }
  if (scene.mPaused && !mNoPause) return RunProcedure();
  Advance(mClock);
  if (!scene.mShiftParts.empty() && scene.mShiftParts[0].mTime == mClock) {
    scene.mShifting = true;
    scene.mShiftStartX = scene.mShiftX;
    scene.mShiftStartY = scene.mShiftY;
  }
  StepTrack<ComicsMovePart, MoveOps>(mMoveParts, kTickMove, kTrackMove, kMarkMove);
  StepTrack<ComicsTransparencyPart, AlphaOps>(mTransparencyParts, kTickAlpha, kTrackAlpha, kMarkAlpha);
  StepTrack<ComicsScalePart, ScaleOps>(mScaleParts, kTickScale, kTrackScale, kMarkScale);
  StepTrack<ComicsDegreePart, DegreeOps>(mDegreeParts, kTickDegree, kTrackDegree, kMarkDegree);
  StepTrack<ComicsRGBPart, RGBOps>(mRGBParts, kTickRGB, kTrackRGB, kMarkRGB);
  StepSound();
  if (mPerson) mPerson->UpdateAnime();
  StepAnime();
  if (mIsParticle) StepBursts();
  RunProcedure();
}

void ComicsImage::RunProcedure() {
  if (mProcedureParam.empty() || mClock != mProcedureTime || mProcedureRanAt == mClock) return;
  mProcedureRanAt = mClock;
  if (mOwner->mApp) mOwner->mApp->RunProcedure(mProcedureParam);
}

void ComicsImage::Restart(int startTime) {
  RestartTrack<ComicsMovePart, MoveOps>(mMoveParts, kTickMove, kTrackMove, kMarkMove, startTime);
  if (mMoveParts.empty()) mTrackActive[kTrackMove] = 0;
  RestartTrack<ComicsTransparencyPart, AlphaOps>(mTransparencyParts, kTickAlpha, kTrackAlpha, kMarkAlpha, startTime);
  RestartTrack<ComicsScalePart, ScaleOps>(mScaleParts, kTickScale, kTrackScale, kMarkScale, startTime);
  RestartTrack<ComicsDegreePart, DegreeOps>(mDegreeParts, kTickDegree, kTrackDegree, kMarkDegree, startTime);
  RestartTrack<ComicsRGBPart, RGBOps>(mRGBParts, kTickRGB, kTrackRGB, kMarkRGB, startTime);
  if (!mSoundParts.empty()) {
    mSoundParts[0].mTrackTick = startTime;
    mPartIndex[kTrackSound] = NextSoundPart(mSoundParts, startTime);
  } else {
    mTrackActive[kTrackSound] = 0;
  }
  if (!mAnimeParts.empty()) {
    // The animation track keeps its own clock over a restart.
    mAnimeName = mStartAnimeName;
    SetFigureAnime(mAnimeName);
    mPartIndex[kTrackAnime] = LastStartedPart(mAnimeParts, mAnimeParts[0].mTrackTick);
  }
  mClock = startTime;
  mProcedureRanAt = kNoProcedureTime;
}

// --- scene tick ---------------------------------------------------------------------------

void Comics::EndPause() {
  mPaused = false;
  mPauseTick = 0;
  if (!mPauseParts.empty()) mPauseParts.erase(mPauseParts.begin());
}

void Comics::Update() {
  UpdateVariables();
  for (size_t i = 0; i < mImages.size(); ++i) mImages[i]->Update();
  if (mPaused && mPauseParts.empty()) mPaused = false;
  if (mPaused && mPauseParts[0].mMoveTime != -1) {
    // A length of 0 or less ends the pause on its first tick.
    if (++mPauseTick >= mPauseParts[0].mMoveTime) EndPause();
  } else {
    Advance(mTick);
  }
  if (mPaused || !mShifting) return;
  if (mShiftParts.empty()) {
    mShifting = false;
    return;
  }
  const ComicsGlobalShiftPart& part = mShiftParts[0];
  if (++mShiftTick >= part.mMoveTime) {
    mShiftX = part.mX;
    mShiftY = part.mY;
    mShifting = false;
    mShiftTick = 0;
    mShiftParts.erase(mShiftParts.begin());
    return;
  }
  const float t = static_cast<float>(mShiftTick) / static_cast<float>(part.mMoveTime);
  mShiftX = t * part.mX + (1 - t) * mShiftStartX;
  mShiftY = t * part.mY + (1 - t) * mShiftStartY;
}

// --- restart --------------------------------------------------------------------------------

void Comics::RestartPauses() {
  const int s = mStartTime;
  for (size_t i = 0; i < mPauseParts.size();) {
    const ComicsPausePart& p = mPauseParts[i];
    const long long end = static_cast<long long>(p.mTime) + p.mMoveTime;
    const bool clickPause = p.mMoveTime == -1;
    if ((clickPause && p.mTime < s) || (!clickPause && end <= s)) {
      mPauseParts.erase(mPauseParts.begin() + static_cast<long>(i));
      mPaused = false;
      mPauseTick = 0;
      continue;
    }
    if (p.mTime == s) {
      mPaused = true;
      mPauseTick = 0;
    } else if (!clickPause && p.mTime < s && s < end) {
      mPaused = true;
      mPauseTick = s - p.mTime;
    }
    ++i;
  }
}

void Comics::RestartShifts() {
  const int s = mStartTime;
  for (size_t i = 0; i < mShiftParts.size();) {
    const ComicsGlobalShiftPart& p = mShiftParts[i];
    const long long end = static_cast<long long>(p.mTime) + p.mMoveTime;
    // A part that ends exactly at the start time has finished too: passing over it
    // would keep it first in the list for good and hold every later shift.
    if (end <= s && p.mTime != s) {
      mShiftX = p.mX;
      mShiftY = p.mY;
      mShifting = false;
      mShiftTick = 0;
      mShiftParts.erase(mShiftParts.begin() + static_cast<long>(i));
      continue;
    }
    if (p.mTime == s) {
      mShifting = true;
      mShiftTick = 0;
      mShiftStartX = mShiftX;
      mShiftStartY = mShiftY;
      return;
    }
    if (p.mTime < s && s < end) {
      mShifting = true;
      mShiftTick = s - p.mTime;
      mShiftStartX = mShiftX;
      mShiftStartY = mShiftY;
      const float t = static_cast<float>(mShiftTick) / static_cast<float>(p.mMoveTime);
      mShiftX = t * p.mX + (1 - t) * mShiftStartX;
      mShiftY = t * p.mY + (1 - t) * mShiftStartY;
      return;
    }
    ++i;
  }
}

void Comics::Restart() {
  mTick = mStartTime;
  for (ComicsImage* image : mImages) image->Restart(mStartTime);
  RestartPauses();
  RestartShifts();
}

}  // namespace Kiln
