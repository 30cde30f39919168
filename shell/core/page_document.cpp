#include "nimbra/page_document.h"

#include "nimbra/context.h"

namespace nimbra {

void PageDocument::navigation_started(const std::string& origin) {
  if (origin != kAppOrigin) leaving_for_ = origin;
}

void PageDocument::committed(const std::string& origin) {
  // A report of the address the page still has says nothing of a navigation
  // away under way.
  if (leaving_for_ && origin != *leaving_for_) return;
  leaving_for_.reset();
  if (origin == committed_) return;
  committed_ = origin;
  ++number_;
}

void PageDocument::load_finished(const std::string& origin) {
  leaving_for_.reset();
  committed(origin);
}

bool PageDocument::of_app_origin() const { return origin() == kAppOrigin; }

}  // namespace nimbra
