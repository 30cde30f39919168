#include "recording/fragment_decode_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "recording/av_output.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// A broken recording can have many fragments whose pictures fail; trying
// every one of a long file would read all of it at start-up.
constexpr int kFragmentsToTry = 3;
constexpr int kReadBufferSize = 64 * 1024;

// The first `size` bytes of a file, as the demuxer reads them.
struct BoundedFile {
  int fd = -1;
  std::int64_t size = 0;
  std::int64_t at = 0;

  ~BoundedFile() {
    if (fd >= 0) ::close(fd);
  }

  static int read(void* opaque, std::uint8_t* buffer, int wanted) {
    auto* file = static_cast<BoundedFile*>(opaque);
    std::int64_t left = file->size - file->at;
    if (left <= 0) return AVERROR_EOF;
    ssize_t got = ::pread(file->fd, buffer, static_cast<std::size_t>(std::min<std::int64_t>(wanted, left)), file->at);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    file->at += got;
    return static_cast<int>(got);
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* file = static_cast<BoundedFile*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return file->size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return AVERROR(EINVAL);
    std::int64_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? file->size : 0;
    if (offset < -base) return AVERROR(EINVAL);
    file->at = base + offset;
    return file->at;
  }
};

struct InputClose {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

struct IoFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

// The whole fragment that holds the byte at `position`, or -1.
int fragment_at(const FragmentScan& scan, std::int64_t position) {
  if (position < 0) return -1;
  auto after = std::upper_bound(scan.fragments.begin(), scan.fragments.end(), std::uint64_t(position),
                                [](std::uint64_t at, const FragmentExtent& fragment) { return at < fragment.start; });
  if (after == scan.fragments.begin() || std::uint64_t(position) >= std::prev(after)->end) return -1;
  return static_cast<int>(after - scan.fragments.begin() - 1);
}

// The pictures of one fragment, fed to a decoder that starts afresh at its
// keyframe.
class FragmentDecode {
 public:
  explicit FragmentDecode(AVCodecContext* decoder) : decoder_(decoder) {}

  void add(const AVPacket& packet) {
    if (broken_) return;
    ++packets_;
    broken_ = avcodec_send_packet(decoder_, &packet) < 0 || !receive();
  }

  // Drains the decoder: true when every packet gave one sound picture.
  bool finish() {
    if (!broken_) broken_ = avcodec_send_packet(decoder_, nullptr) < 0 || !receive();
    avcodec_flush_buffers(decoder_);
    return !broken_ && packets_ > 0 && pictures_ == packets_;
  }

 private:
  bool receive() {
    FramePtr picture(av_frame_alloc());
    if (!picture) return false;
    while (true) {
      int code = avcodec_receive_frame(decoder_, picture.get());
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) return false;
      bool sound = picture->decode_error_flags == 0 && !(picture->flags & AV_FRAME_FLAG_CORRUPT);
      av_frame_unref(picture.get());
      if (!sound) return false;
      ++pictures_;
    }
  }

  AVCodecContext* decoder_;
  int packets_ = 0;
  int pictures_ = 0;
  bool broken_ = false;
};

// A decoder for the stream as its header sets it up. The video's is strict:
// one thread keeps pictures in packet order, and damage must fail instead of
// being hidden.
nimbra::Expected<CodecContextPtr> open_decoder(const AVStream& stream, bool strict) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return av_step_error("avcodec_find_decoder", AVERROR_DECODER_NOT_FOUND);
  CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder) return av_step_error("avcodec_alloc_context3", AVERROR(ENOMEM));
  if (int code = avcodec_parameters_to_context(decoder.get(), stream.codecpar); code < 0) {
    return av_step_error("avcodec_parameters_to_context", code);
  }
  if (strict) {
    decoder->thread_count = 1;
    decoder->err_recognition |= AV_EF_EXPLODE;
  }
  if (int code = avcodec_open2(decoder.get(), codec, nullptr); code < 0) return av_step_error("avcodec_open2", code);
  return decoder;
}

}  // namespace

nimbra::Status check_fragment_video_decodes(const fs::path& file, const FragmentScan& scan) {
  BoundedFile bounded{::open(file.c_str(), O_RDONLY | O_CLOEXEC), static_cast<std::int64_t>(scan.whole_end)};
  if (bounded.fd < 0) return av_step_error("open", AVERROR(errno));
  auto* buffer = static_cast<unsigned char*>(av_malloc(kReadBufferSize));
  if (!buffer) return av_step_error("av_malloc", AVERROR(ENOMEM));
  std::unique_ptr<AVIOContext, IoFree> io(
      avio_alloc_context(buffer, kReadBufferSize, 0, &bounded, &BoundedFile::read, nullptr, &BoundedFile::seek));
  if (!io) {
    av_free(buffer);
    return av_step_error("avio_alloc_context", AVERROR(ENOMEM));
  }
  AVFormatContext* opened = avformat_alloc_context();
  if (!opened) return av_step_error("avformat_alloc_context", AVERROR(ENOMEM));
  opened->pb = io.get();
  opened->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure the context is freed for us.
  if (int code = avformat_open_input(&opened, nullptr, nullptr, nullptr); code < 0) {
    return av_step_error("avformat_open_input", code);
  }
  std::unique_ptr<AVFormatContext, InputClose> format(opened);

  int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return av_step_error("av_find_best_stream", video);
  // Every track's set-up must be sound, not only the video's: players and
  // tools open a decoder for each track, and some give up on the whole file
  // when one fails.
  for (unsigned index = 0; index < format->nb_streams; ++index) {
    if (int(index) == video) continue;
    if (auto opened = open_decoder(*format->streams[index], false); !opened) {
      return nimbra::make_error("track " + std::to_string(index + 1) + ": " + opened.error());
    }
  }
  auto decoder = open_decoder(*format->streams[video], true);
  if (!decoder) return nimbra::make_error("video: " + decoder.error());

  PacketPtr packet(av_packet_alloc());
  if (!packet) return av_step_error("av_packet_alloc", AVERROR(ENOMEM));
  int fragment = -1;
  int tried = 0;
  FragmentDecode decode(decoder->get());
  int code = 0;
  while ((code = av_read_frame(format.get(), packet.get())) >= 0) {
    int at = packet->stream_index == video ? fragment_at(scan, packet->pos) : -1;
    if (at >= 0 && at != fragment) {
      // The demuxer has moved on, so the fragment before was read whole.
      if (fragment >= 0 && decode.finish()) return {};
      if (fragment >= 0 && ++tried == kFragmentsToTry) break;
      fragment = at;
      decode = FragmentDecode(decoder->get());
    }
    if (at >= 0) decode.add(*packet);
    av_packet_unref(packet.get());
  }
  if (code == AVERROR_EOF && fragment >= 0 && decode.finish()) return {};
  return nimbra::make_error("no whole fragment of video decodes");
}

}  // namespace corvane
