#include "global_keys/key_names.h"

#include <array>
#include <string_view>
#include <utility>

namespace corvane {

namespace {

// Codes 1-88 are the scan codes of set 1; 84 and 85 have no key.
constexpr std::array<std::string_view, 89> kScanCodes = {
    "",
    "Escape",
    "Digit1",
    "Digit2",
    "Digit3",
    "Digit4",
    "Digit5",
    "Digit6",
    "Digit7",
    "Digit8",
    "Digit9",
    "Digit0",
    "Minus",
    "Equal",
    "Backspace",
    "Tab",
    "KeyQ",
    "KeyW",
    "KeyE",
    "KeyR",
    "KeyT",
    "KeyY",
    "KeyU",
    "KeyI",
    "KeyO",
    "KeyP",
    "BracketLeft",
    "BracketRight",
    "Enter",
    "ControlLeft",
    "KeyA",
    "KeyS",
    "KeyD",
    "KeyF",
    "KeyG",
    "KeyH",
    "KeyJ",
    "KeyK",
    "KeyL",
    "Semicolon",
    "Quote",
    "Backquote",
    "ShiftLeft",
    "Backslash",
    "KeyZ",
    "KeyX",
    "KeyC",
    "KeyV",
    "KeyB",
    "KeyN",
    "KeyM",
    "Comma",
    "Period",
    "Slash",
    "ShiftRight",
    "NumpadMultiply",
    "AltLeft",
    "Space",
    "CapsLock",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "NumLock",
    "ScrollLock",
    "Numpad7",
    "Numpad8",
    "Numpad9",
    "NumpadSubtract",
    "Numpad4",
    "Numpad5",
    "Numpad6",
    "NumpadAdd",
    "Numpad1",
    "Numpad2",
    "Numpad3",
    "Numpad0",
    "NumpadDecimal",
    "",
    "",
    "IntlBackslash",
    "F11",
    "F12",
};

// Linux's own codes for the keys that set 1 reaches with the extended prefix
// or the higher codes.
constexpr std::pair<unsigned, std::string_view> kOtherKeys[] = {
    {89, "IntlRo"},       {92, "Convert"},      {93, "KanaMode"},    {94, "NonConvert"},  {96, "NumpadEnter"},
    {97, "ControlRight"}, {98, "NumpadDivide"}, {99, "PrintScreen"}, {100, "AltRight"},   {102, "Home"},
    {103, "ArrowUp"},     {104, "PageUp"},      {105, "ArrowLeft"},  {106, "ArrowRight"}, {107, "End"},
    {108, "ArrowDown"},   {109, "PageDown"},    {110, "Insert"},     {111, "Delete"},     {117, "NumpadEqual"},
    {119, "Pause"},       {121, "NumpadComma"}, {124, "IntlYen"},    {125, "MetaLeft"},   {126, "MetaRight"},
    {127, "ContextMenu"}, {183, "F13"},         {184, "F14"},        {185, "F15"},        {186, "F16"},
    {187, "F17"},         {188, "F18"},         {189, "F19"},        {190, "F20"},        {191, "F21"},
    {192, "F22"},         {193, "F23"},         {194, "F24"},
};

}  // namespace

std::string key_code_name(unsigned linux_code) {
  if (linux_code < kScanCodes.size() && !kScanCodes[linux_code].empty()) return std::string(kScanCodes[linux_code]);
  for (const auto& [code, name] : kOtherKeys) {
    if (code == linux_code) return std::string(name);
  }
  return "Unknown(" + std::to_string(linux_code) + ")";
}

std::string mouse_button_name(unsigned button) {
  switch (button) {
    case 2:
      return "Mouse1";
    case 3:
      return "Mouse2";
    case 8:
      return "Mouse3";
    case 9:
      return "Mouse4";
    default:
      return "";
  }
}

}  // namespace corvane
