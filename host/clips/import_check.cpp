#include "clips/import_check.h"

#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "clips/clip_integrity.h"
#include "recording/av_output.h"

namespace corvane {

namespace {

// Packets read for one picture before the file counts as damaged: a key
// picture comes far sooner in any clip.
constexpr int kMostPacketsForAPicture = 600;
// Where the second check starts, as a share of the clip's length.
constexpr double kNearTheEnd = 0.9;

struct InputFree {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};

nimbra::Error refused(NotAClip reason) { return nimbra::make_error(not_a_clip_text(reason)); }

// Decodes from where the input stands until one sound picture comes out.
bool decodes_a_picture(AVFormatContext* format, int video, AVCodecContext* decoder) {
  PacketPtr packet(av_packet_alloc());
  FramePtr picture(av_frame_alloc());
  if (!packet || !picture) return false;
  for (int read = 0; read < kMostPacketsForAPicture; ++read) {
    int code = av_read_frame(format, packet.get());
    bool ended = code == AVERROR_EOF;
    if (code < 0 && !ended) return false;
    if (!ended && packet->stream_index != video) {
      av_packet_unref(packet.get());
      continue;
    }
    code = avcodec_send_packet(decoder, ended ? nullptr : packet.get());
    av_packet_unref(packet.get());
    if (code < 0 && code != AVERROR(EAGAIN)) return false;
    code = avcodec_receive_frame(decoder, picture.get());
    if (code == 0) return picture->decode_error_flags == 0 && !(picture->flags & AV_FRAME_FLAG_CORRUPT);
    if (code != AVERROR(EAGAIN) || ended) return false;
  }
  return false;
}

}  // namespace

std::string not_a_clip_text(NotAClip reason) {
  switch (reason) {
    case NotAClip::Empty:
      return "not a clip: empty file";
    case NotAClip::NoVideo:
      return "not a clip: no video";
    case NotAClip::PictureTooLarge:
      return "not a clip: picture too large";
    case NotAClip::Damaged:
      break;
  }
  return "not a clip: damaged data";
}

nimbra::Status check_clip_file(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refused(NotAClip::Damaged);
  if (info.st_size == 0) return refused(NotAClip::Empty);
  quiet_libav_logs();
  // The open file under a name that reaches it whatever has its path by now.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return refused(NotAClip::Damaged);
  std::unique_ptr<AVFormatContext, InputFree> format(opened);
  // The picture's size as the file's header gives it, and as the video's own
  // stream tells it: both must be within the limits.
  auto too_large = [](long long width, long long height) {
    return width > kLargestPictureSide || height > kLargestPictureSide || width * height > kLargestPicturePixels;
  };
  for (unsigned n = 0; n < format->nb_streams; ++n) {
    const AVCodecParameters& declared = *format->streams[n]->codecpar;
    if (declared.codec_type == AVMEDIA_TYPE_VIDEO && too_large(declared.width, declared.height)) {
      return refused(NotAClip::PictureTooLarge);
    }
  }
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return refused(NotAClip::Damaged);
  int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0) return refused(NotAClip::NoVideo);
  const AVStream& stream = *format->streams[video];
  const long long width = stream.codecpar->width, height = stream.codecpar->height;
  if (too_large(width, height)) return refused(NotAClip::PictureTooLarge);
  if (width <= 0 || height <= 0) return refused(NotAClip::Damaged);
  // MP4, M4V and MOV files are made of boxes.
  const bool boxes = std::string_view(format->iformat->name).find("mp4") != std::string_view::npos;
  if (boxes && ends_before_its_boxes(fd)) return refused(NotAClip::Damaged);
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (!codec) return refused(NotAClip::Damaged);
  CodecContextPtr decoder(avcodec_alloc_context3(codec));
  if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return refused(NotAClip::Damaged);
  // Damage fails the decode instead of being hidden.
  decoder->thread_count = 1;
  decoder->err_recognition |= AV_EF_EXPLODE;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return refused(NotAClip::Damaged);
  if (!decodes_a_picture(format.get(), video, decoder.get())) return refused(NotAClip::Damaged);
  // A file cut or zeroed in its second half still starts well.
  if (format->duration > 0) {
    auto near_end = static_cast<std::int64_t>(static_cast<double>(format->duration) * kNearTheEnd);
    if (av_seek_frame(format.get(), -1, near_end, AVSEEK_FLAG_BACKWARD) >= 0) {
      avcodec_flush_buffers(decoder.get());
      if (!decodes_a_picture(format.get(), video, decoder.get())) return refused(NotAClip::Damaged);
    }
  }
  return nimbra::Status::success();
}

}  // namespace corvane
