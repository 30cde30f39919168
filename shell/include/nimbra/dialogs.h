#pragma once

#include <string>
#include <vector>

#include "nimbra/json.h"

namespace nimbra {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A file dialog's own texts in the page's language. An empty one keeps the
// toolkit's, which speaks the language of its translations, if any.
struct DialogLabels {
  std::string accept;     // the button that chooses ("Open", "Save")
  std::string reject;     // the button that cancels
  std::string file_name;  // the label of the name field
  std::string file_type;  // the label of the filter list
  std::string look_in;    // the label of the folder list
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
  DialogLabels labels;
};

// The labels of {accept, reject, fileName, fileType, lookIn}; a member that
// is missing or no text stays empty, as does everything of a value that is
// no object.
DialogLabels dialog_labels_from(const Json& value);

// What the member chose: for a message whether they confirmed, for a file
// dialog the chosen paths (none when they cancelled).
struct DialogAnswer {
  bool confirmed = false;
  std::vector<std::string> paths;
};

}  // namespace nimbra
