// Hot keys of the radio: the bind rules, the keybind store and the move favourites.
export {
  bindHasKey,
  bindLabel,
  bindMatches,
  bindScore,
  formatKeybind,
  isModifierCode,
  keybindChord,
  keybindFromKeyEvent,
  keybindFromMouseEvent,
  keyLabel,
  maxChordKeys,
  modifierRoles,
  type KeyEventLike,
  type Keybind,
  type ModifierRole,
  type MouseEventLike,
} from './keybind';
export {
  globalWhisperScope,
  KeybindsProvider,
  useKeybinds,
  type KeybindsStore,
  type ShortcutFields,
  type WhisperFields,
} from './KeybindsProvider';
export {
  isFavoriteChannel,
  isMoveFavorite,
  splitFavoriteChannels,
  splitMoveFavorites,
  toggleFavoriteChannel,
  toggleMoveFavorite,
} from './moveFavorites';
export {
  customShortcutActions,
  hasWhisperTarget,
  whisperShortcutUsable,
  type CustomShortcut,
  type CustomShortcutAction,
  type WhisperShortcut,
} from './shortcuts';
export type { NamedBinds } from './storedKeybinds';
export {
  focusWhisperRequest,
  setFocusWhisperRequest,
  setWhisperFocusRequest,
  whisperFocusRequest,
} from './whisperFocus';
