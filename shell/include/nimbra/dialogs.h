#pragma once

#include <string>
#include <vector>

namespace nimbra {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A native dialog a page asks for.
struct DialogRequest {
  enum class Kind { Message, Open, Save };
  enum class Level { Info, Warning, Error };
  enum class Buttons { Ok, OkCancel, YesNo };

  Kind kind = Kind::Message;
  std::string title;
  std::string message;
  Level level = Level::Info;
  Buttons buttons = Buttons::Ok;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
  std::string default_path;
};

// What the member chose: for a message whether they confirmed, for a file
// dialog the chosen paths (none when they cancelled).
struct DialogAnswer {
  bool confirmed = false;
  std::vector<std::string> paths;
};

}  // namespace nimbra
