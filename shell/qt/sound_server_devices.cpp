#include "sound_server_devices.h"

#include <pulse/pulseaudio.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <chrono>
#include <string>

namespace nimbra {

namespace {

// A local sound server answers in milliseconds; one that does not answer in this long is not asked further.
constexpr auto kLongestAsk = std::chrono::milliseconds(1000);

struct Asked {
  pa_context* context = nullptr;
  int pending = 0;
  bool failed = false;
  std::string source;
  std::string sink;
  QJsonObject names;
};

void on_source(pa_context*, const pa_source_info* info, int eol, void* user) {
  auto& asked = *static_cast<Asked*>(user);
  if (info && info->description) asked.names["audioinput"] = QString::fromUtf8(info->description);
  if (eol != 0) --asked.pending;
}

void on_sink(pa_context*, const pa_sink_info* info, int eol, void* user) {
  auto& asked = *static_cast<Asked*>(user);
  if (info && info->description) asked.names["audiooutput"] = QString::fromUtf8(info->description);
  if (eol != 0) --asked.pending;
}

void on_server(pa_context* context, const pa_server_info* info, void* user) {
  auto& asked = *static_cast<Asked*>(user);
  --asked.pending;
  if (info == nullptr) return;
  if (info->default_source_name) {
    ++asked.pending;
    pa_operation_unref(pa_context_get_source_info_by_name(context, info->default_source_name, on_source, user));
  }
  if (info->default_sink_name) {
    ++asked.pending;
    pa_operation_unref(pa_context_get_sink_info_by_name(context, info->default_sink_name, on_sink, user));
  }
}

void on_state(pa_context* context, void* user) {
  auto& asked = *static_cast<Asked*>(user);
  switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
      pa_operation_unref(pa_context_get_server_info(context, on_server, user));
      break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
      asked.failed = true;
      break;
    default:
      break;
  }
}

}  // namespace

void SoundServerDevices::publish_on(QWebChannel& channel) {
  static SoundServerDevices* instance = new SoundServerDevices();
  channel.registerObject("nimbraAudio", instance);
}

QString SoundServerDevices::defaultDevices() const {
  Asked asked;
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return "{}";
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Corvane");
  if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    asked.pending = 1;
    pa_context_set_state_callback(context, on_state, &asked);
    auto deadline = std::chrono::steady_clock::now() + kLongestAsk;
    while (asked.pending > 0 && !asked.failed && std::chrono::steady_clock::now() < deadline) {
      // At most 50 ms a turn, so that the deadline holds.
      pa_mainloop_prepare(loop, 50'000);
      pa_mainloop_poll(loop);
      pa_mainloop_dispatch(loop);
    }
    pa_context_disconnect(context);
  }
  if (context != nullptr) pa_context_unref(context);
  pa_mainloop_free(loop);
  return QString::fromUtf8(QJsonDocument(asked.names).toJson(QJsonDocument::Compact));
}

}  // namespace nimbra
