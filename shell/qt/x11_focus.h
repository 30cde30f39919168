#pragma once

#include <cstdint>

class QWidget;

namespace nimbra {

// The keyboard focus of a window that normally never takes it (the overlay
// over a game): taken for a while, then handed back to the window that had
// it, which the window manager would not do for a window it never focused.
class KeyboardFocusLoan {
 public:
  // Lets the window take the focus and gives it the focus now, remembering
  // the window that held it.
  void take(QWidget& window);
  // Makes the window unfocusable again and, when it holds the focus, hands
  // the focus back.
  void give_back(QWidget& window);

 private:
  std::uint32_t lender_ = 0;
};

}  // namespace nimbra
