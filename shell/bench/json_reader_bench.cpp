// What the nesting check of our JSON reader costs next to a plain parse, on
// a typical command body and on a settings file of the size members have.
#include <benchmark/benchmark.h>

#include "nimbra/json.h"

namespace {

using nimbra::Json;

std::string command_body() {
  return Json{{"config", {{"folder", "/home/member/Videos/Corvane"}, {"fps", 30}, {"width", 1920}, {"height", 1080}}},
              {"labels", {"main", "overlay-hud"}}}
      .dump();
}

std::string settings_file() {
  Json settings = Json::object();
  for (int i = 0; i < 400; ++i) {
    settings["tolvo-setting-" + std::to_string(i)] = {{"value", "some \"quoted\" text [" + std::to_string(i) + "]"},
                                                      {"list", {1, 2, 3, {{"deep", {true, false}}}}}};
  }
  return settings.dump();
}

void plain_parse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text, nullptr, false));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void bounded_read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(nimbra::read_json(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(plain_parse, command_body, command_body());
BENCHMARK_CAPTURE(bounded_read, command_body, command_body());
BENCHMARK_CAPTURE(plain_parse, settings_file, settings_file());
BENCHMARK_CAPTURE(bounded_read, settings_file, settings_file());

}  // namespace

BENCHMARK_MAIN();
