#include "bodycam/livekit_room_client.h"

#include <algorithm>
#include <iostream>

namespace corvane {

namespace {

namespace lk = livekit::proto;

std::int64_t wall_clock_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool is_base64url(std::string_view part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

lk::TrackSource track_source(TrackSource source) {
  switch (source) {
    case TrackSource::Camera:
      return lk::SOURCE_CAMERA;
    case TrackSource::Microphone:
      return lk::SOURCE_MICROPHONE;
    case TrackSource::ScreenShare:
      return lk::SOURCE_SCREENSHARE;
    case TrackSource::ScreenShareAudio:
      return lk::SOURCE_SCREENSHARE_AUDIO;
  }
  return lk::SOURCE_UNKNOWN;
}

lk::VideoCodec video_codec(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::Vp8:
      return lk::VP8;
    case VideoCodec::H264:
      return lk::H264;
    case VideoCodec::Vp9:
      return lk::VP9;
    case VideoCodec::Av1:
      return lk::AV1;
  }
  return lk::VP8;
}

// The name of the event a room event carries, as the SDK's messages call it.
std::string room_event_name(const lk::RoomEvent& event) {
  const auto* reflection = event.GetReflection();
  const auto* field = reflection->GetOneofFieldDescriptor(event, event.GetDescriptor()->FindOneofByName("message"));
  return field ? field->name() : "unknown";
}

// Sends an asynchronous request and waits for its callback; the error when
// it is refused or no callback came in time.
nimbra::Expected<lk::FfiEvent> call(LiveKitLibrary& library, const lk::FfiRequest& request, std::uint64_t async_id,
                                    std::chrono::milliseconds wait, const std::string& step) {
  auto answered = library.request(request);
  if (!answered) {
    (void)library.wait_for_callback(async_id, std::chrono::milliseconds(0));
    return nimbra::make_error(answered.error());
  }
  auto callback = library.wait_for_callback(async_id, wait);
  if (!callback) return nimbra::make_error("LiveKit: " + step + ": no answer from the SDK in time");
  return std::move(*callback);
}

}  // namespace

class LiveKitRoom : public Room {
 public:
  LiveKitRoom(std::shared_ptr<LiveKitLibrary> library, std::shared_ptr<LiveKitRooms> rooms, std::uint64_t room,
              std::uint64_t participant)
      : library_(std::move(library)), rooms_(std::move(rooms)), room_(room), participant_(participant) {}
  ~LiveKitRoom() override { close(); }

  std::shared_ptr<VideoSource> create_video_source(std::uint32_t width, std::uint32_t height,
                                                   bool screen_content) override {
    return LiveKitVideoSource::make(library_, width, height, screen_content);
  }

  nimbra::Status publish_video(const std::string& track_name, std::shared_ptr<VideoSource> source,
                               const PublishOptions& options) override;
  std::shared_ptr<RoomEvents> events() override { return events_; }
  void close() override;

  // A room event of this room, on the library's event thread.
  void receive(const lk::RoomEvent& event);

 private:
  const std::shared_ptr<LiveKitLibrary> library_;
  const std::shared_ptr<LiveKitRooms> rooms_;
  const std::uint64_t room_;
  const std::uint64_t participant_;
  std::shared_ptr<RoomEvents> events_ = std::make_shared<RoomEvents>();

  std::mutex mutex_;
  bool closed_ = false;
  std::shared_ptr<LiveKitVideoSource> source_;
  std::uint64_t track_ = 0;
  std::uint64_t publication_ = 0;
  std::string track_sid_;
};

nimbra::Status LiveKitRoom::publish_video(const std::string& track_name, std::shared_ptr<VideoSource> source,
                                          const PublishOptions& options) {
  auto livekit_source = std::dynamic_pointer_cast<LiveKitVideoSource>(source);
  if (!livekit_source) return nimbra::make_error("LiveKit: the video source is not the SDK's");
  if (!livekit_source->handle()) return nimbra::make_error(livekit_source->error());
  {
    std::lock_guard lock(mutex_);
    if (closed_) return nimbra::make_error("LiveKit: the room is closed");
    if (publication_) return nimbra::make_error("LiveKit: one video track per room");
  }

  lk::FfiRequest create;
  create.mutable_create_video_track()->set_name(track_name);
  create.mutable_create_video_track()->set_source_handle(livekit_source->handle());
  auto created = library_->request(create);
  if (!created) return nimbra::make_error(created.error());
  if (!created->has_create_video_track()) return nimbra::make_error("LiveKit: the video track was not made");
  std::uint64_t track = created->create_video_track().track().handle().id();

  std::uint64_t async_id = library_->begin_async();
  lk::FfiRequest publish;
  auto* request = publish.mutable_publish_track();
  request->set_local_participant_handle(participant_);
  request->set_track_handle(track);
  request->set_request_async_id(async_id);
  auto* publish_options = request->mutable_options();
  publish_options->mutable_video_encoding()->set_max_bitrate(options.max_bitrate);
  publish_options->mutable_video_encoding()->set_max_framerate(options.max_framerate);
  publish_options->set_simulcast(options.simulcast);
  publish_options->set_source(track_source(options.source));
  publish_options->set_video_codec(video_codec(options.codec));
  auto published = call(*library_, publish, async_id, kLiveKitPublishWait, "publish");
  std::string error;
  if (!published) {
    error = published.error();
  } else if (!published->has_publish_track()) {
    error = "LiveKit: publish: the SDK answered another request";
  } else if (published->publish_track().has_error()) {
    error = "LiveKit: publish failed: " + published->publish_track().error();
  }
  if (!error.empty()) {
    library_->drop_handle(track);
    return nimbra::make_error(error);
  }
  const lk::OwnedTrackPublication& publication = published->publish_track().publication();
  std::lock_guard lock(mutex_);
  source_ = livekit_source;
  track_ = track;
  publication_ = publication.handle().id();
  track_sid_ = publication.info().sid();
  source_->set_sending(true);
  return {};
}

void LiveKitRoom::close() {
  std::shared_ptr<LiveKitVideoSource> source;
  std::uint64_t track = 0;
  std::uint64_t publication = 0;
  std::string track_sid;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    source = std::move(source_);
    track = std::exchange(track_, 0);
    publication = std::exchange(publication_, 0);
    track_sid = track_sid_;
  }
  if (source) source->set_sending(false);
  // Failures of the steps below change nothing: the room is left either way
  // and its handles go back to the SDK.
  if (publication) {
    std::uint64_t async_id = library_->begin_async();
    lk::FfiRequest unpublish;
    unpublish.mutable_unpublish_track()->set_local_participant_handle(participant_);
    unpublish.mutable_unpublish_track()->set_track_sid(track_sid);
    unpublish.mutable_unpublish_track()->set_stop_on_unpublish(true);
    unpublish.mutable_unpublish_track()->set_request_async_id(async_id);
    (void)call(*library_, unpublish, async_id, kLiveKitCloseWait, "unpublish");
  }
  std::uint64_t async_id = library_->begin_async();
  lk::FfiRequest disconnect;
  disconnect.mutable_disconnect()->set_room_handle(room_);
  disconnect.mutable_disconnect()->set_request_async_id(async_id);
  disconnect.mutable_disconnect()->set_reason(lk::CLIENT_INITIATED);
  (void)call(*library_, disconnect, async_id, kLiveKitCloseWait, "disconnect");
  {
    std::lock_guard lock(rooms_->mutex);
    rooms_->by_handle.erase(room_);
  }
  for (std::uint64_t handle : {publication, track, participant_, room_}) library_->drop_handle(handle);
  events_->close();
}

void LiveKitRoom::receive(const lk::RoomEvent& event) {
  if (auto told = room_event_from(event)) return events_->send(std::move(*told));
  // The SDK sends nothing more for this room.
  events_->close();
}

std::optional<RoomEvent> room_event_from(const lk::RoomEvent& event) {
  switch (event.message_case()) {
    case lk::RoomEvent::kDisconnected:
      return RoomEvent{RoomEvent::Kind::Disconnected, "disconnected",
                       lk::DisconnectReason_Name(event.disconnected().reason())};
    case lk::RoomEvent::kEos:
      return std::nullopt;
    default:
      return RoomEvent{RoomEvent::Kind::Other, room_event_name(event), {}};
  }
}

std::shared_ptr<LiveKitVideoSource> LiveKitVideoSource::make(std::shared_ptr<LiveKitLibrary> library,
                                                             std::uint32_t width, std::uint32_t height,
                                                             bool screen_content) {
  lk::FfiRequest request;
  auto* source = request.mutable_new_video_source();
  source->set_type(lk::VIDEO_SOURCE_NATIVE);
  source->mutable_resolution()->set_width(width);
  source->mutable_resolution()->set_height(height);
  source->set_is_screencast(screen_content);
  auto answered = library->request(request);
  std::uint64_t handle = 0;
  std::string error;
  if (!answered) {
    error = answered.error();
  } else if (!answered->has_new_video_source()) {
    error = "LiveKit: the video source was not made";
  } else {
    handle = answered->new_video_source().source().handle().id();
  }
  return std::shared_ptr<LiveKitVideoSource>(new LiveKitVideoSource(std::move(library), handle, std::move(error)));
}

LiveKitVideoSource::LiveKitVideoSource(std::shared_ptr<LiveKitLibrary> library, std::uint64_t handle, std::string error)
    : library_(std::move(library)), handle_(handle), error_(std::move(error)) {}

LiveKitVideoSource::~LiveKitVideoSource() { library_->drop_handle(handle_); }

void LiveKitVideoSource::capture_frame(I420Frame frame) {
  if (!sending_ || !handle_) return;
  std::size_t chroma = static_cast<std::size_t>(frame.width / 2) * (frame.height / 2);
  if (frame.y.size() != static_cast<std::size_t>(frame.width) * frame.height || frame.u.size() != chroma ||
      frame.v.size() != chroma) {
    return;
  }
  // One block of the three planes, as an I420 buffer is laid out; the SDK
  // copies it before the request returns.
  std::vector<std::uint8_t> planes;
  planes.reserve(frame.y.size() + 2 * chroma);
  planes.insert(planes.end(), frame.y.begin(), frame.y.end());
  planes.insert(planes.end(), frame.u.begin(), frame.u.end());
  planes.insert(planes.end(), frame.v.begin(), frame.v.end());
  auto address = [&](std::size_t offset) { return reinterpret_cast<std::uint64_t>(planes.data() + offset); };

  lk::FfiRequest request;
  auto* capture = request.mutable_capture_video_frame();
  capture->set_source_handle(handle_);
  capture->set_timestamp_us(frame.timestamp_us != 0 ? frame.timestamp_us : wall_clock_us());
  capture->set_rotation(lk::VIDEO_ROTATION_0);
  auto* buffer = capture->mutable_buffer();
  buffer->set_type(lk::I420);
  buffer->set_width(frame.width);
  buffer->set_height(frame.height);
  buffer->set_data_ptr(address(0));
  buffer->set_stride(frame.width);
  struct Plane {
    std::size_t offset;
    std::uint32_t stride;
    std::size_t size;
  };
  for (const Plane& plane : {Plane{0, frame.width, frame.y.size()}, Plane{frame.y.size(), frame.width / 2, chroma},
                             Plane{frame.y.size() + chroma, frame.width / 2, chroma}}) {
    auto* component = buffer->add_components();
    component->set_data_ptr(address(plane.offset));
    component->set_stride(plane.stride);
    component->set_size(static_cast<std::uint32_t>(plane.size));
  }
  auto answered = library_->request(request);
  if (!answered && !failure_logged_.exchange(true)) {
    std::cerr << "bodycam: " << answered.error() << std::endl;
  }
}

nimbra::Status check_room_address(const std::string& url, const std::string& token) {
  std::string_view rest = url;
  if (rest.starts_with("wss://")) {
    rest.remove_prefix(6);
  } else if (rest.starts_with("ws://")) {
    rest.remove_prefix(5);
  } else {
    return nimbra::make_error("LiveKit: the room url must begin with ws:// or wss://");
  }
  if (rest.empty() || rest.front() == '/') return nimbra::make_error("LiveKit: the room url names no host");
  if (token.empty()) return nimbra::make_error("LiveKit: the room token is empty");
  std::string_view parts = token;
  for (int part = 0; part < 3; ++part) {
    std::size_t dot = parts.find('.');
    bool last = part == 2;
    if (last != (dot == std::string_view::npos) || !is_base64url(parts.substr(0, dot))) {
      return nimbra::make_error("LiveKit: the room token is not a JWT");
    }
    if (!last) parts.remove_prefix(dot + 1);
  }
  return {};
}

void LiveKitRoomClient::release_library() {
  std::shared_ptr<LiveKitLibrary> released;
  std::lock_guard lock(mutex_);
  released = std::exchange(library_, nullptr);
}

nimbra::Expected<std::shared_ptr<LiveKitLibrary>> LiveKitRoomClient::library() {
  std::lock_guard lock(mutex_);
  if (library_) return library_;
  auto loaded = LiveKitLibrary::load(library_path_, version_);
  if (!loaded) return nimbra::make_error(loaded.error());
  library_ = std::move(loaded.value());
  library_->set_event_listener([rooms = rooms_, library = std::weak_ptr(library_)](const lk::FfiEvent& event) {
    std::shared_ptr<LiveKitRoom> room;
    if (event.has_room_event()) {
      std::lock_guard lock(rooms->mutex);
      auto found = rooms->by_handle.find(event.room_event().room_handle());
      if (found != rooms->by_handle.end()) room = found->second.lock();
    }
    if (room) room->receive(event.room_event());
    // The room client keeps no handle that an event brings.
    if (auto held = library.lock()) {
      for (std::uint64_t handle : owned_handles(event)) held->drop_handle(handle);
    }
  });
  return library_;
}

nimbra::Expected<std::shared_ptr<Room>> LiveKitRoomClient::connect(const std::string& url, const std::string& token) {
  if (auto checked = check_room_address(url, token); !checked) return nimbra::make_error(checked.error());
  auto loaded = library();
  if (!loaded) return nimbra::make_error(loaded.error());
  std::shared_ptr<LiveKitLibrary> library = std::move(loaded.value());

  std::uint64_t async_id = library->begin_async();
  lk::FfiRequest request;
  auto* connect = request.mutable_connect();
  connect->set_url(url);
  connect->set_token(token);
  connect->set_request_async_id(async_id);
  connect->mutable_options()->set_connect_timeout_ms(kLiveKitConnectTimeout.count());
  connect->mutable_options()->set_join_retries(kLiveKitJoinRetries);
  // The bodycam only publishes: what the others share is not received, let
  // alone decoded, here.
  connect->mutable_options()->set_auto_subscribe(false);
  auto callback = call(*library, request, async_id, kLiveKitConnectWait, "connect");
  if (!callback) return nimbra::make_error(callback.error());
  if (!callback->has_connect()) return nimbra::make_error("LiveKit: connect: the SDK answered another request");
  const lk::ConnectCallback& connected = callback->connect();
  if (connected.has_error()) return nimbra::make_error("LiveKit: connect failed: " + connected.error());
  if (!connected.has_result()) return nimbra::make_error("LiveKit: connect failed without a reason");

  const lk::ConnectCallback::Result& result = connected.result();
  // The other participants and their tracks are not the bodycam's business:
  // their handles go back at once.
  for (const auto& participant : result.participants()) {
    for (std::uint64_t handle : owned_handles(participant)) library->drop_handle(handle);
  }
  std::uint64_t room_handle = result.room().handle().id();
  auto room = std::make_shared<LiveKitRoom>(library, rooms_, room_handle, result.local_participant().handle().id());
  {
    std::lock_guard lock(rooms_->mutex);
    rooms_->by_handle[room_handle] = room;
  }
  lk::FfiRequest ready;
  ready.mutable_ready_for_room_event()->set_room_handle(room_handle);
  if (auto readied = library->request(ready); !readied) {
    room->close();
    return nimbra::make_error(readied.error());
  }
  return std::shared_ptr<Room>(std::move(room));
}

}  // namespace corvane
