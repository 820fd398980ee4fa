#pragma once
// Sound files made by the tests themselves: WAV and AU writers, a tiny 4-channel
// tracker module, MPEG audio frames, and Ogg Vorbis through the reference encoder
// (OggEncoder.cpp). Plus helpers to look at mixed output.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ByteSource.h"

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// --- PCM ---------------------------------------------------------------------------------
// Interleaved 16-bit little-endian PCM of a sine, the same in every channel.
Bytes SinePcm16(int rate, int channels, int frames, double hz, double amplitude = 16000.0);
// 16-bit samples to little-endian bytes.
Bytes Pcm16Bytes(const std::vector<int16_t>& samples);

// --- WAV and AU ----------------------------------------------------------------------------
struct Chunk {
  std::string id;  // four characters
  Bytes body;
};
// A "fmt " body: tag, channels, rate, bytes/s, block align, bits; extraBytes > 0 adds the
// cbSize field and that many bytes beyond 16 in total (18 for the usual extended chunk).
Bytes FmtBody(int tag, int channels, int rate, int bits, int extraBytes = 0);
// "RIFF" size "WAVE" and the chunks; odd chunks get the pad byte unless pad is false.
Bytes RiffWave(const std::vector<Chunk>& chunks, bool pad = true);
// A plain PCM WAV file.
Bytes Wav(int channels, int rate, int bits, const Bytes& pcm);
// An AU file: header of 24 bytes, then the data as given.
Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data, uint32_t dataSizeField);
Bytes Au(uint32_t encoding, uint32_t rate, uint32_t channels, const Bytes& data);

// --- Ogg Vorbis --------------------------------------------------------------------------------
// A sine encoded with the reference encoder (quality 0.4).
Bytes EncodeOggSine(int rate, int channels, int frames, double hz);
// The stream with its last page no longer marked as the stream's end (its checksum
// made again).
Bytes WithoutOggEndFlag(Bytes file);

// --- MPEG audio ---------------------------------------------------------------------------------
// `frames` MPEG-1 Layer I frames, mono, 48000 Hz, 384 kbit/s (384 bytes, 384 samples
// each), every one holding a steady value in subband 1: a 1500 Hz tone.
Bytes MpegLayer1Tone(int frames);

// --- tracker module -------------------------------------------------------------------------
// A 4-channel module ("M.K.") with one looping square-wave sample and two patterns:
// pattern 0 is silent (7.68 s at the default speed); pattern 1 sounds the sample at
// one tick per row and breaks after its second row (40 ms). orders lists the
// patterns to play.
Bytes TinyModule(const std::vector<int>& orders);
// An extended module of one pattern that sounds its one instrument's one 8-bit
// sample of `frames` samples (a square wave, not looping) on its first row.
// With `packed` the sample is stored as 4-bit steps through a table of 16 (the
// header's reserved byte 0xAD); both forms decode to the same samples.
Bytes TinyExtendedModule(bool packed, int frames = 63);

// --- looking at output ------------------------------------------------------------------------
// One channel (0 left, 1 right) of interleaved stereo.
std::vector<int16_t> ChannelOf(const std::vector<int16_t>& stereo, int channel);
// Largest absolute sample.
int Peak(const std::vector<int16_t>& samples);
// Sign changes of the samples (a sine of f Hz over one second gives about 2f).
int ZeroCrossings(const std::vector<int16_t>& samples);

// Bytes in memory that count, in *closed, when the source is let go: whoever
// owns a source closes it by destroying it.
class WatchedSource : public Kiln::ByteSource {
 public:
  WatchedSource(std::vector<uint8_t> bytes, int* closed)
      : mInner(Kiln::MakeMemorySource(std::move(bytes))), mClosed(closed) {}
  ~WatchedSource() override { ++*mClosed; }
  int Read(void* buffer, int count) override { return mInner->Read(buffer, count); }
  bool Seek(int64_t pos) override { return mInner->Seek(pos); }
  int64_t Tell() override { return mInner->Tell(); }
  int64_t Size() override { return mInner->Size(); }

 private:
  std::unique_ptr<Kiln::ByteSource> mInner;
  int* mClosed;
};

}  // namespace testsupport
