#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nimbra {

// The top-level document of one window's page, as the host talks to it.
// Events and answers go only to a document of the app origin, and an answer
// only to the document that asked. A navigation away from the app origin
// closes the document to the host the moment it starts, not once the next
// document is there: until then the old document would still take what was
// meant for it and the new one would get what was sent in between.
class PageDocument {
 public:
  // A top-level navigation to a document of `origin` was let start.
  void navigation_started(const std::string& origin);
  // The page's address is now of `origin`.
  void committed(const std::string& origin);
  // The page's loading ended, with its address of `origin`: a navigation
  // that ended without a new document leaves the old one as it was.
  void load_finished(const std::string& origin);

  // The origin the page's calls are taken from: the one it is leaving for
  // while a navigation away is under way.
  const std::string& origin() const { return leaving_for_ ? *leaving_for_ : committed_; }
  bool of_app_origin() const;
  // Changes whenever the page holds another document.
  std::uint64_t number() const { return number_; }
  // Whether the answer to a call asked in document `asked_in` may still be
  // given: the same document is there, and it is not being left.
  bool takes_answer(std::uint64_t asked_in) const { return asked_in == number_ && !leaving_for_; }

 private:
  std::string committed_ = "null";
  std::optional<std::string> leaving_for_;
  std::uint64_t number_ = 0;
};

}  // namespace nimbra
