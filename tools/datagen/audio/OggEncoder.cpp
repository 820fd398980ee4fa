// In a file of its own: the encoder's headers and the game's integer decoder
// define the same names.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

#include "AudioFiles.h"

namespace datagen::audio {

namespace {
constexpr int kSerial = 0x4b696c6e;
// Frames handed to the encoder in one pass. The last pass may be shorter.
constexpr int kBlockFrames = 1024;
}  // namespace

// Turns interleaved samples into a complete Ogg file in memory. The info, analysis state and block
// are set up in that order because each is built from the one before. A trailing group of samples
// too short to fill all channels is dropped by the division into frames.
Bytes EncodeOgg(const std::vector<float>& interleaved, int channels, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  // Nothing but the info exists yet, so it is all that needs clearing before the throw.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("the Vorbis encoder refused " + std::to_string(channels) + " channels at " +
                             std::to_string(rate) + " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kSerial);

  Bytes out;
  ogg_page page;
  // The page points into memory owned by the stream, so its bytes are copied before the next call
  // can reuse them.
  auto putPage = [&] {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // Vorbis requires the three headers first and in this order. Flushing afterwards ends their
  // page, so audio begins on a fresh one.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  while (ogg_stream_flush(&stream, &page) != 0) putPage();

  const std::size_t frames = interleaved.size() / channels;
  std::size_t done = 0;
  for (bool finished = false; !finished;) {
    if (done < frames) {
      const int n = static_cast<int>(std::min<std::size_t>(kBlockFrames, frames - done));
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) {
        // With two channels, done = 1024, i = 3 and c = 1 this reads sample 1027 * 2 + 1 = 2055.
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(done + i) * channels + c];
      }
      vorbis_analysis_wrote(&dsp, n);
      done += n;
    } else {
      // Writing zero frames marks the end of the stream and lets the encoder release what it still
      // holds. Empty input comes straight here.
      vorbis_analysis_wrote(&dsp, 0);
      finished = true;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) putPage();
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) putPage();

  // Torn down in reverse order: the block and analysis state refer to the info, so it goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace datagen::audio
