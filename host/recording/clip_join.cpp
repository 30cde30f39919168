#include "recording/clip_join.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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

// How long an AAC frame of 1024 samples at 48 kHz plays, rounded up.
constexpr std::int64_t kAacFrameMicroseconds = 21334;
// Joins and their phases that take this long are logged.
constexpr auto kSlowJoin = std::chrono::milliseconds(250);

bool same_parameters(const AVCodecParameters& a, const AVCodecParameters& b) {
  return a.codec_type == b.codec_type && a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
         a.sample_rate == b.sample_rate && a.ch_layout.nb_channels == b.ch_layout.nb_channels &&
         std::equal(a.extradata, a.extradata + a.extradata_size, b.extradata, b.extradata + b.extradata_size);
}

// A segment's file, read by offset.
class SegmentBytes {
 public:
  explicit SegmentBytes(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  SegmentBytes(const SegmentBytes&) = delete;
  SegmentBytes& operator=(const SegmentBytes&) = delete;
  ~SegmentBytes() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool open() const { return fd_ >= 0; }
  // All `size` bytes from `pos`, or false.
  bool read(std::int64_t pos, std::uint8_t* data, int size) const {
    errno = 0;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(size)) {
      ssize_t got = ::pread(fd_, data + done, static_cast<std::size_t>(size) - done, static_cast<off_t>(pos + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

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
    for (std::size_t i = 0; i < job_.segments.size(); ++i) {
      const SegmentIndex* index = i < job_.segment_indexes.size() ? job_.segment_indexes[i].get() : nullptr;
      if (nimbra::Status copied = copy_segment(job_.segments[i], index); !copied) return copied;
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
  nimbra::Status map_streams(const SegmentIndex& index) {
    for (std::size_t i = 0; i < index.streams.size(); ++i) {
      AVStream* stream = avformat_new_stream(output_.get(), nullptr);
      if (!stream) return av_step_error("clip add stream", AVERROR(ENOMEM));
      if (int code = avcodec_parameters_copy(stream->codecpar, index.streams[i].get()); code < 0) {
        return av_step_error("clip set stream in", code);
      }
      // The source's tag may not suit MP4; the muxer picks its own.
      stream->codecpar->codec_tag = 0;
      stream->time_base = index.time_bases[i];
    }
    output_streams_ = static_cast<unsigned>(index.streams.size());
    last_dts_.assign(output_streams_, AV_NOPTS_VALUE);
    if (int code = avformat_write_header(output_.get(), nullptr); code < 0) return av_step_error("clip begin", code);
    mapped_ = true;
    return {};
  }

  bool matches_streams(const SegmentIndex& index) const {
    if (index.streams.size() != output_streams_) return false;
    for (unsigned i = 0; i < output_streams_; ++i) {
      if (!same_parameters(*index.streams[i], *output_->streams[i]->codecpar)) return false;
    }
    return true;
  }

  // A segment is read by its index, kept from when it was finished: only
  // its packets' bytes come from the file.
  nimbra::Status copy_segment(const fs::path& segment, const SegmentIndex* index) {
    if (!index || index->streams.empty()) return {};
    Clock::time_point opening = Clock::now();
    SegmentBytes bytes(segment);
    opening_ += Clock::now() - opening;
    if (!bytes.open()) return {};
    if (!mapped_) {
      if (nimbra::Status mapped = map_streams(*index); !mapped) return mapped;
    } else if (!matches_streams(*index)) {
      // A picture stream with other parameter sets does not decode past the
      // join, so such a segment (after an encoder change) is left out.
      recorder_log(kDiagWarning, "clip join: left out a segment whose streams differ from the clip's: " +
                                     segment.filename().string());
      return {};
    }
    Clock::time_point copying = Clock::now();
    nimbra::Status copied = copy_packets(*index, bytes);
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
  // presentation and decode times move together. Every packet lasts as the
  // index says, a segment's last picture until its pictures' end, so a
  // segment of one picture lasts that picture's time.
  //
  // The first segment's skipped start lands before time 0: the clip's edit
  // list hides it, so that the clip plays from where the span asked begins
  // although its pictures must be decoded from the keyframe before.
  nimbra::Status copy_packets(const SegmentIndex& index, const SegmentBytes& bytes) {
    const std::int64_t move = offset_ - index.start - skip_;
    for (const IndexedPacket& indexed : index.packets) {
      if (indexed.stream < 0 || static_cast<unsigned>(indexed.stream) >= output_streams_) continue;
      PacketPtr packet(av_packet_alloc());
      if (!packet) return av_step_error("clip read", AVERROR(ENOMEM));
      if (int code = av_new_packet(packet.get(), indexed.size); code < 0) return av_step_error("clip read", code);
      if (!bytes.read(indexed.pos, packet->data, indexed.size)) {
        return nimbra::make_error("clip read: " + std::string(std::strerror(errno ? errno : EIO)));
      }
      packet->stream_index = indexed.stream;
      packet->pts = indexed.pts;
      packet->dts = indexed.dts;
      packet->duration = indexed.duration;
      packet->flags = indexed.flags;
      place(index, *packet, move);
      if (nimbra::Status written = write(*packet); !written) return written;
    }
    return {};
  }

  // Takes a packet into the clip's time: its stream's time base, moved by
  // `move`, and after the packet before it on its stream, which the muxer
  // demands; it meets that one only when neither segment says how long its
  // samples last.
  void place(const SegmentIndex& index, AVPacket& packet, std::int64_t move) {
    AVStream* target = output_->streams[packet.stream_index];
    av_packet_rescale_ts(&packet, index.time_bases[packet.stream_index], target->time_base);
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
    job.events(kRecordingFileEvent,
               clip_failed_payload(joined.error(), disk_full_at(job.output_folder, joined.error())));
  }
  std::error_code ignored;
  fs::remove_all(job.join_folder, ignored);
}

}  // namespace corvane
