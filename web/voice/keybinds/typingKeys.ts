// Which key presses belong to a text field rather than to the hot keys: in a chat box plain letters type,
// while F-keys and Ctrl combinations still reach the hot keys.

const editingKeys = new Set([
  'Backspace',
  'Delete',
  'Enter',
  'Tab',
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  'Home',
  'End',
  'PageUp',
  'PageDown',
]);

export interface TypedKey {
  key: string;
  ctrlKey: boolean;
  altKey: boolean;
  metaKey: boolean;
}

/** A key that types a character (Ctrl with Alt is AltGr on many layouts, so it types too) or edits text. */
export function isTypingKey(event: TypedKey): boolean {
  if (editingKeys.has(event.key)) return true;
  const oneCharacter = [...event.key].length === 1;
  return oneCharacter && !event.metaKey && !(event.ctrlKey && !event.altKey);
}

/** An input, a text area or an editable element, where the member types. */
export function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement) return true;
  return (
    (target instanceof HTMLElement && target.isContentEditable) ||
    target.closest('[contenteditable=""], [contenteditable="true"], [contenteditable="plaintext-only"]') !==
      null
  );
}
