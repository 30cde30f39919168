#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "clips/clips_state.h"
#include "nimbra/json.h"
#include "nimbra/open_file.h"
#include "nimbra/result.h"

namespace corvane {

// Files the user brings into the library from elsewhere: videos picked to be
// copied or converted into the clip folder, and audio files picked as an
// edit's music. A picked file is remembered under a token that the page
// reads it by.

// The extensions (lower case) of the open dialogs' filters: "Video" holds
// those the host copies and those the page converts first ("mkv", "webm").
inline const std::vector<std::string> kPickableVideoExtensions = {"mp4", "m4v", "mov", "mkv", "webm"};
inline const std::vector<std::string> kAudioExtensions = {"mp3", "wav", "ogg", "m4a", "aac", "flac", "opus"};

// What an import's unfinished file adds to its final name: a mark of the
// program's own, so that a member's "ride.mp4.part" (a download, say) is
// never taken for a killed import's leftover.
inline constexpr std::string_view kImportPartMark = ".import-part";
std::filesystem::path import_part_path(const std::filesystem::path& target);
// Whether a name is an import's unfinished file: a video's name and the mark.
bool is_import_part(std::string_view name);

// A free path in the folder for an imported file of this name and extension
// (lower case): no file of that name exists and none of that name plus the
// import's mark, so no import in progress takes it either. The name's stem is made
// safe for a file name and never starts like the recorder's or the
// exporter's own files; " (2)", " (3)" ... tell apart files of one stem.
std::filesystem::path unique_import_path(const std::filesystem::path& folder, std::string_view name,
                                         const std::string& extension);

// An import's unfinished file, created for it alone, and the path it takes when
// finished.
struct ImportFile {
  nimbra::OpenFile file;
  std::filesystem::path part;
  std::filesystem::path target;
};

// Takes the free path unique_import_path gives and creates its unfinished file
// exclusively: of imports of one name at once, each gets a name of its own,
// never another's file.
nimbra::Expected<ImportFile> create_import_file(const std::filesystem::path& folder, std::string_view name,
                                                const std::string& extension);

// Gives a finished import its name, unless something took that name
// meanwhile: a file of the member's is never replaced.
nimbra::Status move_to_final_name(const std::filesystem::path& part, const std::filesystem::path& target);

// Remembers the files chosen in the "Video" dialog, in its order, and answers
// them as [{token "video:<n>", name, size, mtimeMs}]. Files of another
// extension (a name typed into the dialog) or that cannot be examined are
// left out; a chosen entry that is no local path fails the whole pick.
nimbra::Expected<nimbra::Json> add_picked_videos(ClipsState& state, const std::vector<std::string>& chosen);

// Remembers the file chosen in the "Audio" dialog and answers {token
// "import:<n>", name, size}; the numbers are never given twice.
nimbra::Expected<nimbra::Json> add_picked_audio(ClipsState& state, const std::string& chosen);

// A picked video on its way into the open folder, to the path free when it
// was taken (or the next free one, should that be taken by the copy).
struct ImportCopy {
  std::filesystem::path source;
  std::filesystem::path destination;
};

// Takes a picked video's token for a copy: the token is spent from here on,
// whatever follows. Only "mp4", "m4v" and "mov" files are copied ("not a
// video"); the page converts the others.
nimbra::Expected<ImportCopy> take_import_copy(ClipsState& state, const std::string& token);

// Copies the file under its unfinished name, renames it and writes `meta` as its
// "meta.json" sidecar; answers the new clip's path. A file that is no clip
// (check_clip_file) is refused with its reason and nothing is copied; a failed
// copy leaves no unfinished file.
nimbra::Expected<std::string> copy_import(const ImportCopy& copy, const std::string& meta);

}  // namespace corvane
