#include "recording/clip_join.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/error_reports.h"
#include "recording/av_output.h"
#include "recording/clip_meta.h"
#include "recording/mp4_writer.h"
#include "recording/recorder_log.h"
#include "recording/recording_files.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A segment whose reads keep coming back empty is given up after this many.
constexpr int kEmptyReadLimit = 1000;
// How long an AAC frame of 1024 samples at 48 kHz plays, rounded up.
constexpr std::int64_t kAacFrameMicroseconds = 21334;
// Joins and their phases that take this long are logged.
constexpr auto kSlowJoin = std::chrono::milliseconds(250);

struct InputFree {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputFree>;

InputPtr open_segment(const fs::path& path) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  InputPtr opened(input);
  // The streams' start times come from a look at their first packets.
  if (avformat_find_stream_info(input, nullptr) < 0) return nullptr;
  return opened;
}

bool same_parameters(const AVCodecParameters& a, const AVCodecParameters& b) {
  return a.codec_type == b.codec_type && a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
         a.sample_rate == b.sample_rate && a.ch_layout.nb_channels == b.ch_layout.nb_channels &&
         std::equal(a.extradata, a.extradata + a.extradata_size, b.extradata, b.extradata + b.extradata_size);
}

// The earliest start of a segment's streams in AV_TIME_BASE units: AAC
// starts its priming frame before the pictures, below zero.
std::int64_t segment_start(const AVFormatContext& input) {
  std::optional<std::int64_t> start;
  for (unsigned index = 0; index < input.nb_streams; ++index) {
    const AVStream& stream = *input.streams[index];
    if (stream.start_time == AV_NOPTS_VALUE) continue;
    std::int64_t at = av_rescale_q(stream.start_time, stream.time_base, AV_TIME_BASE_Q);
    start = std::min(start.value_or(at), at);
  }
  return start.value_or(0);
}

long long whole_ms(Clock::duration duration) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

class ClipJoinRun {
 public:
  ClipJoinRun(const ClipJoinJob& job, const ClipPacketWriter& write_packet)
      : job_(job),
        write_packet_(write_packet),
        final_(job.output_folder / saved_clip_file_name(file_stamp())),
        part_(part_path(final_)),
        hold_(part_),
        skip_(std::chrono::duration_cast<std::chrono::microseconds>(job.skip).count()) {}

  nimbra::Status run() {
    if (job_.segments.empty()) return nimbra::make_error("no buffered footage yet");
    Clock::time_point t1 = Clock::now();
    nimbra::Status opened = open_output();
    opening_ += Clock::now() - t1;
    if (!opened) return opened;
    for (const fs::path& segment : job_.segments) {
      if (nimbra::Status copied = copy_segment(segment); !copied) return copied;
    }
    if (!mapped_) return nimbra::make_error("no buffered footage yet");
    if (moved_ > 0) {
      recorder_log(kDiagWarning,
                   "clip join: moved " + std::to_string(moved_) + " packets that met the time of the one before them");
    }
    Clock::time_point finishing = Clock::now();
    if (int code = av_write_trailer(output_.get()); code < 0) return av_step_error("clip finalize", code);
    finalizing_ = Clock::now() - finishing;
    output_.reset();
    std::error_code renamed;
    fs::rename(part_, final_, renamed);
    if (renamed) return nimbra::make_error("clip finalize: " + renamed.message());
    if (Clock::now() - t1 >= kSlowJoin) {
      recorder_log(kDiagWarning, "clip join phases: opening " + std::to_string(whole_ms(opening_)) + " ms, copying " +
                                     std::to_string(whole_ms(copying_)) + " ms, finalizing " +
                                     std::to_string(whole_ms(finalizing_)) + " ms (" +
                                     std::to_string(job_.segments.size()) + " segments, " +
                                     std::to_string(output_streams_) + " streams)");
    }
    return {};
  }

  // Whatever the join left of an unfinished file goes.
  void discard_part() {
    output_.reset();
    std::error_code ignored;
    fs::remove(part_, ignored);
  }

  const fs::path& final_path() const { return final_; }

 private:
  nimbra::Status open_output() {
    AVFormatContext* output = nullptr;
    // The format is named because the ".part" name does not tell it.
    int code = avformat_alloc_output_context2(&output, nullptr, "mp4", part_.c_str());
    if (code < 0 || !output) return av_step_error("clip sink writer", code < 0 ? code : AVERROR(ENOMEM));
    output_.reset(output);
    if (code = avio_open(&output_->pb, part_.c_str(), AVIO_FLAG_WRITE); code < 0) {
      return av_step_error("clip sink writer", code);
    }
    return {};
  }

  // The first readable segment with streams gives the clip its streams.
  nimbra::Status map_streams(const AVFormatContext& input) {
    for (unsigned index = 0; index < input.nb_streams; ++index) {
      AVStream* stream = avformat_new_stream(output_.get(), nullptr);
      if (!stream) return av_step_error("clip add stream", AVERROR(ENOMEM));
      if (int code = avcodec_parameters_copy(stream->codecpar, input.streams[index]->codecpar); code < 0) {
        return av_step_error("clip set stream in", code);
      }
      // The source's tag may not suit MP4; the muxer picks its own.
      stream->codecpar->codec_tag = 0;
      stream->time_base = input.streams[index]->time_base;
    }
    output_streams_ = input.nb_streams;
    last_dts_.assign(output_streams_, AV_NOPTS_VALUE);
    if (int code = avformat_write_header(output_.get(), nullptr); code < 0) return av_step_error("clip begin", code);
    mapped_ = true;
    return {};
  }

  bool matches_streams(const AVFormatContext& input) const {
    if (input.nb_streams != output_streams_) return false;
    for (unsigned index = 0; index < input.nb_streams; ++index) {
      if (!same_parameters(*input.streams[index]->codecpar, *output_->streams[index]->codecpar)) return false;
    }
    return true;
  }

  nimbra::Status copy_segment(const fs::path& segment) {
    Clock::time_point opening = Clock::now();
    InputPtr input = open_segment(segment);
    opening_ += Clock::now() - opening;
    if (!input || input->nb_streams == 0) return {};
    if (!mapped_) {
      if (nimbra::Status mapped = map_streams(*input); !mapped) return mapped;
    } else if (!matches_streams(*input)) {
      // A picture stream with other parameter sets does not decode past the
      // join, so such a segment (after an encoder change) is left out.
      recorder_log(kDiagWarning, "clip join: left out a segment whose streams differ from the clip's: " +
                                     segment.filename().string());
      return {};
    }
    Clock::time_point copying = Clock::now();
    nimbra::Status copied = copy_packets(*input);
    copying_ += Clock::now() - copying;
    // The sound goes on without a break from segment to segment, as players
    // play it: where the pictures reach less than an AAC frame further, the
    // next segment follows the sound, its first picture cutting the last one
    // short.
    offset_ = audio_end_ && end_ - *audio_end_ <= kAacFrameMicroseconds ? *audio_end_ : end_;
    skip_ = 0;
    return copied;
  }

  // Each packet moves by the offset, the largest end written so far, less
  // the segment's own start, so the segments follow each other without
  // overlap (a segment's audio priming would otherwise land on the last
  // audio of the one before). The encoder makes no reordered pictures, so
  // presentation and decode times move together.
  //
  // FFmpeg's reader gives the pictures of a fragmented file no durations,
  // although the file holds them: each packet waits until the next one of
  // its stream, and one without a duration lasts until that one, or, the
  // last of its stream, until its track ends. A segment that ends on a
  // picture thus ends at that picture's end, not at its start, where the
  // next segment's first picture would land.
  //
  // The first segment's skipped start lands before time 0: the clip's edit
  // list hides it, so that the clip plays from where the span asked begins
  // although its pictures must be decoded from the keyframe before.
  nimbra::Status copy_packets(AVFormatContext& input) {
    const std::int64_t move = offset_ - segment_start(input) - skip_;
    std::vector<PacketPtr> held(output_streams_);
    std::vector<std::int64_t> gaps(output_streams_, 0);
    PacketPtr packet(av_packet_alloc());
    if (!packet) return av_step_error("clip read", AVERROR(ENOMEM));
    int empty_reads = 0;
    while (empty_reads < kEmptyReadLimit) {
      int code = av_read_frame(&input, packet.get());
      if (code == AVERROR_EOF) break;
      if (code == AVERROR(EAGAIN)) {
        ++empty_reads;
        continue;
      }
      if (code < 0) return av_step_error("clip read", code);
      unsigned index = static_cast<unsigned>(packet->stream_index);
      if (index >= output_streams_) {
        av_packet_unref(packet.get());
        continue;
      }
      place(input, *packet, move);
      PacketPtr& before = held[index];
      if (!before) {
        before.reset(av_packet_alloc());
        if (!before) return av_step_error("clip read", AVERROR(ENOMEM));
      } else {
        if (packet->dts != AV_NOPTS_VALUE && before->dts != AV_NOPTS_VALUE) {
          gaps[index] = packet->dts - before->dts;
          if (before->duration <= 0) before->duration = gaps[index];
        }
        if (nimbra::Status written = write(*before); !written) return written;
      }
      av_packet_move_ref(before.get(), packet.get());
    }
    for (unsigned index = 0; index < output_streams_; ++index) {
      if (!held[index]) continue;
      AVPacket& last = *held[index];
      if (last.duration <= 0) {
        // A track that does not say where it ends: its last sample lasts as
        // long as the one before.
        std::optional<std::int64_t> end = track_end(input, index, move);
        bool ends_after = end && last.dts != AV_NOPTS_VALUE && *end > last.dts;
        last.duration = ends_after ? *end - last.dts : gaps[index];
      }
      if (nimbra::Status written = write(last); !written) return written;
    }
    return {};
  }

  // Takes a packet into the clip's time: its stream's time base, moved by
  // `move`, and after the packet before it on its stream, which the muxer
  // demands; it meets that one only when neither segment says how long its
  // samples last.
  void place(const AVFormatContext& input, AVPacket& packet, std::int64_t move) {
    AVStream* target = output_->streams[packet.stream_index];
    av_packet_rescale_ts(&packet, input.streams[packet.stream_index]->time_base, target->time_base);
    std::int64_t shift = av_rescale_q(move, AV_TIME_BASE_Q, target->time_base);
    if (packet.dts != AV_NOPTS_VALUE) {
      std::int64_t& last = last_dts_[packet.stream_index];
      if (last != AV_NOPTS_VALUE && packet.dts + shift <= last) {
        shift = last + 1 - packet.dts;
        ++moved_;
      }
      last = packet.dts + shift;
      packet.dts += shift;
    }
    if (packet.pts != AV_NOPTS_VALUE) packet.pts += shift;
  }

  // Where a stream's track ends in the clip's time, when the segment says.
  std::optional<std::int64_t> track_end(const AVFormatContext& input, unsigned index, std::int64_t move) const {
    const AVStream& source = *input.streams[index];
    if (source.duration == AV_NOPTS_VALUE || source.duration <= 0) return std::nullopt;
    std::int64_t start = source.start_time == AV_NOPTS_VALUE ? 0 : source.start_time;
    AVRational time_base = output_->streams[index]->time_base;
    return av_rescale_q(start + source.duration, source.time_base, time_base) +
           av_rescale_q(move, AV_TIME_BASE_Q, time_base);
  }

  nimbra::Status write(AVPacket& packet) {
    AVRational time_base = output_->streams[packet.stream_index]->time_base;
    std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (time != AV_NOPTS_VALUE) {
      std::int64_t end =
          av_rescale_q_rnd(time + std::max<std::int64_t>(packet.duration, 0), time_base, AV_TIME_BASE_Q, AV_ROUND_UP);
      end_ = std::max(end_, end);
      if (output_->streams[packet.stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
        audio_end_ = std::max(audio_end_.value_or(end), end);
      }
    }
    packet.pos = -1;
    int code = write_packet_(output_.get(), &packet);
    av_packet_unref(&packet);
    if (code < 0) return av_step_error("clip write", code);
    return {};
  }

  const ClipJoinJob& job_;
  const ClipPacketWriter& write_packet_;
  fs::path final_;
  fs::path part_;
  // A recorder start's repair of unfinished recordings leaves the clip alone
  // while it is being written.
  LivePartHold hold_;
  std::unique_ptr<AVFormatContext, FormatFree> output_;
  bool mapped_ = false;
  unsigned output_streams_ = 0;
  // In AV_TIME_BASE units.
  std::int64_t skip_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t end_ = 0;
  // Where the clip's sound ends so far, once it has any.
  std::optional<std::int64_t> audio_end_;
  // The last decode time given to a packet of each of the clip's streams,
  // and how many packets had to be moved past it.
  std::vector<std::int64_t> last_dts_;
  int moved_ = 0;
  Clock::duration opening_{};
  Clock::duration copying_{};
  Clock::duration finalizing_{};
};

}  // namespace

void clip_join_thread(const ClipJoinJob& job, const ClipPacketWriter& write_packet) {
  quiet_libav_logs();
  Clock::time_point t0 = Clock::now();
  ClipJoinRun run(job, write_packet);
  nimbra::Status joined = run.run();
  if (!joined) run.discard_part();
  if (Clock::now() - t0 >= kSlowJoin) {
    recorder_log(kDiagWarning, "clip join took " + std::to_string(whole_ms(Clock::now() - t0)) + " ms (" +
                                   std::to_string(job.segments.size()) + " segments)");
  }
  if (joined) {
    if (!job.marker_times.empty() || !job.track_names.empty()) {
      write_clip_meta(run.final_path(), kClipKind, job.marker_times, job.track_names);
    }
    job.events(kRecordingFileEvent, clip_saved_payload(run.final_path(), job.marker_times.size()));
  } else {
    recorder_log(kDiagError, "clip flush failed: " + joined.error());
    job.events(kRecordingFileEvent, clip_failed_payload(joined.error()));
  }
  std::error_code ignored;
  fs::remove_all(job.join_folder, ignored);
}

}  // namespace corvane
