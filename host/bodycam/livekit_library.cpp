#include "bodycam/livekit_library.h"

#include <dlfcn.h>

#include <iostream>

#include "nimbra/files.h"
#include "nimbra/json.h"
#include "platform/named_thread.h"

// The binding is also a Node.js module: it names Node-API functions, and it
// asks for every name to be bound when it is loaded. This program is no
// Node.js and never calls the module's entry point, so nothing calls them;
// these placeholders only satisfy the loader, and answer failure
// (napi_generic_failure) should anything ever call one.
namespace {
constexpr int kNapiGenericFailure = 9;
}
#include "napi_placeholders.inc"

namespace corvane {

namespace {

namespace fs = std::filesystem;
namespace pb = google::protobuf;

using Callback = void (*)(const std::uint8_t*, std::size_t);

constexpr char kSdkName[] = "corvane";

// A package's manifest is a few kilobytes.
constexpr std::uint64_t kLargestPackageManifest = 1 << 20;

// The process's one library: the SDK's callback has no context of its own.
std::mutex current_mutex;
LiveKitLibrary* current = nullptr;

nimbra::Status check_version(const fs::path& library, const std::string& version) {
  fs::path manifest = library.parent_path() / "package.json";
  auto text = nimbra::read_regular_file(manifest, kLargestPackageManifest, nimbra::Links::Follow);
  auto json = text ? nimbra::read_json(*text) : nimbra::make_error(text.error());
  if (!json || !json->is_object() || !json->contains("version") || !(*json)["version"].is_string()) {
    return nimbra::make_error("LiveKit: " + manifest.string() + " is missing or unreadable");
  }
  std::string found = (*json)["version"];
  if (found != version) {
    return nimbra::make_error("LiveKit: " + library.string() + " is version " + found + ", this build needs " +
                              version);
  }
  return {};
}

void collect_handles(const pb::Message& message, std::vector<std::uint64_t>& handles) {
  if (auto* owned = dynamic_cast<const livekit::proto::FfiOwnedHandle*>(&message)) {
    if (owned->id() != 0) handles.push_back(owned->id());
    return;
  }
  const pb::Reflection* reflection = message.GetReflection();
  std::vector<const pb::FieldDescriptor*> fields;
  reflection->ListFields(message, &fields);
  for (const pb::FieldDescriptor* field : fields) {
    if (field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) continue;
    if (field->is_map()) continue;
    if (field->is_repeated()) {
      for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
        collect_handles(reflection->GetRepeatedMessage(message, field, i), handles);
      }
    } else {
      collect_handles(reflection->GetMessage(message, field), handles);
    }
  }
}

}  // namespace

struct LiveKitLibrary::Functions {
  void (*initialize)(Callback callback, bool capture_logs, const char* sdk, const char* sdk_version);
  std::uint64_t (*request)(const std::uint8_t* data, std::size_t length, const std::uint8_t** response,
                           std::size_t* response_length);
  bool (*drop_handle)(std::uint64_t handle);
  void (*dispose)();
};

nimbra::Expected<std::shared_ptr<LiveKitLibrary>> LiveKitLibrary::load(const fs::path& path,
                                                                       const std::string& version) {
  std::error_code ignored;
  if (!fs::is_regular_file(path, ignored)) {
    return nimbra::make_error("LiveKit: the SDK library " + path.string() + " is missing (scripts/setup installs it)");
  }
  if (auto checked = check_version(path, version); !checked) return nimbra::make_error(checked.error());
  std::unique_lock lock(current_mutex);
  if (current) return nimbra::make_error("LiveKit: the SDK is already loaded");
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nimbra::make_error("LiveKit: cannot load " + path.string() + ": " + ::dlerror());
  auto functions = std::make_unique<Functions>();
  std::string missing;
  auto bind = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
    if (!function && missing.empty()) missing = name;
  };
  bind(functions->initialize, "livekit_ffi_initialize");
  bind(functions->request, "livekit_ffi_request");
  bind(functions->drop_handle, "livekit_ffi_drop_handle");
  bind(functions->dispose, "livekit_ffi_dispose");
  if (!missing.empty()) {
    ::dlclose(handle);
    return nimbra::make_error("LiveKit: " + path.string() + " has no " + missing);
  }
  std::shared_ptr<LiveKitLibrary> library(new LiveKitLibrary(handle, std::move(functions)));
  current = library.get();
  // The SDK may call back while it initializes.
  lock.unlock();
  library->functions_->initialize(&LiveKitLibrary::receive, false, kSdkName, version.c_str());
  return library;
}

LiveKitLibrary::LiveKitLibrary(void* handle, std::unique_ptr<Functions> functions)
    : handle_(handle), functions_(std::move(functions)) {
  auto started = start_named_thread("livekit-events", [this] { run_events(); });
  // Without the thread, events wait in the queue until the library goes.
  if (started) events_ = std::move(started.value());
}

LiveKitLibrary::~LiveKitLibrary() {
  functions_->dispose();
  {
    std::lock_guard lock(current_mutex);
    current = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  if (events_.joinable()) events_.join();
  ::dlclose(handle_);
}

void LiveKitLibrary::receive(const std::uint8_t* data, std::size_t length) {
  // The SDK's thread: copy the bytes and return at once.
  std::lock_guard lock(current_mutex);
  if (!current) return;
  std::lock_guard queue_lock(current->mutex_);
  current->incoming_.emplace_back(data, data + length);
  current->changed_.notify_all();
}

void LiveKitLibrary::run_events() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
    if (stopping_) return;
    std::vector<std::uint8_t> bytes = std::move(incoming_.front());
    incoming_.pop_front();
    lock.unlock();
    livekit::proto::FfiEvent event;
    if (event.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
      dispatch(std::move(event));
    } else {
      std::cerr << "LiveKit: an event of the SDK could not be read" << std::endl;
    }
    lock.lock();
  }
}

void LiveKitLibrary::dispatch(livekit::proto::FfiEvent event) {
  if (event.has_panic()) std::cerr << "LiveKit: the SDK failed: " << event.panic().message() << std::endl;
  EventListener listener;
  if (auto async_id = callback_async_id(event)) {
    std::lock_guard lock(mutex_);
    auto waiting = callbacks_.find(*async_id);
    if (waiting != callbacks_.end()) {
      waiting->second = std::move(event);
      changed_.notify_all();
      return;
    }
  } else {
    std::lock_guard lock(mutex_);
    listener = listener_;
  }
  if (listener) return listener(event);
  // Nobody holds what this event brings.
  for (std::uint64_t handle : owned_handles(event)) drop_handle(handle);
}

nimbra::Expected<livekit::proto::FfiResponse> LiveKitLibrary::request(const livekit::proto::FfiRequest& request) {
  std::string bytes;
  if (!request.SerializePartialToString(&bytes)) return nimbra::make_error("LiveKit: a request could not be written");
  const std::uint8_t* answer = nullptr;
  std::size_t answer_length = 0;
  std::uint64_t answer_handle =
      functions_->request(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &answer, &answer_length);
  livekit::proto::FfiResponse response;
  bool read = answer && response.ParsePartialFromArray(answer, static_cast<int>(answer_length));
  // The answer's bytes belong to its handle.
  drop_handle(answer_handle);
  if (!read) return nimbra::make_error("LiveKit: the SDK's answer could not be read");
  return response;
}

void LiveKitLibrary::drop_handle(std::uint64_t handle) {
  if (handle != 0) functions_->drop_handle(handle);
}

std::uint64_t LiveKitLibrary::begin_async() {
  std::lock_guard lock(mutex_);
  std::uint64_t id = ++async_ids_;
  callbacks_[id] = std::nullopt;
  return id;
}

std::optional<livekit::proto::FfiEvent> LiveKitLibrary::wait_for_callback(std::uint64_t async_id,
                                                                          std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  auto arrived = [&] {
    auto found = callbacks_.find(async_id);
    return found == callbacks_.end() || found->second.has_value();
  };
  changed_.wait_for(lock, timeout, arrived);
  auto found = callbacks_.find(async_id);
  if (found == callbacks_.end()) return std::nullopt;
  std::optional<livekit::proto::FfiEvent> event = std::move(found->second);
  callbacks_.erase(found);
  return event;
}

void LiveKitLibrary::set_event_listener(EventListener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

std::optional<std::uint64_t> callback_async_id(const livekit::proto::FfiEvent& event) {
  const pb::Reflection* reflection = event.GetReflection();
  const pb::FieldDescriptor* field = reflection->GetOneofFieldDescriptor(event, event.GetDescriptor()->oneof_decl(0));
  if (!field || field->cpp_type() != pb::FieldDescriptor::CPPTYPE_MESSAGE) return std::nullopt;
  const pb::Message& inner = reflection->GetMessage(event, field);
  const pb::FieldDescriptor* async_id = inner.GetDescriptor()->FindFieldByName("async_id");
  if (!async_id || async_id->cpp_type() != pb::FieldDescriptor::CPPTYPE_UINT64) return std::nullopt;
  return inner.GetReflection()->GetUInt64(inner, async_id);
}

std::vector<std::uint64_t> owned_handles(const pb::Message& message) {
  std::vector<std::uint64_t> handles;
  collect_handles(message, handles);
  return handles;
}

}  // namespace corvane
