// The clip editor's keys. They stay with the field the member types in (text fields, text areas, selectors),
// while sliders and check boxes leave them to the editor, so Space still plays after a volume change.
import { isTextField } from '../voice/keybinds/typingKeys';

/** The arrows move the playhead by one output frame, with Shift by a second. */
export const frameStep = 1 / 30;
export const shiftStep = 1;

export type EditorKeyAction =
  | { kind: 'togglePlay' | 'undo' | 'redo' | 'split' | 'delete' | 'escape' }
  | { kind: 'step'; seconds: number };

/** Inputs nothing is typed into: sliders, boxes and buttons. */
const untypedInputs = new Set([
  'range',
  'checkbox',
  'radio',
  'button',
  'submit',
  'reset',
  'color',
  'file',
  'image',
]);

/** Whether a key pressed on `target` belongs to that control rather than to the editor. */
export function keepsEditorKeys(target: EventTarget | null): boolean {
  if (target instanceof HTMLInputElement && untypedInputs.has(target.type)) return false;
  return target instanceof HTMLSelectElement || isTextField(target);
}

/** What a key press does in the editor, or null when it does nothing there. */
export function editorKeyAction(event: KeyboardEvent): EditorKeyAction | null {
  if (keepsEditorKeys(event.target)) return null;
  const command = event.ctrlKey || event.metaKey;
  const key = event.key.toLowerCase();
  if (command && key === 'z') return { kind: event.shiftKey ? 'redo' : 'undo' };
  if (command && key === 'y') return { kind: 'redo' };
  if (command || event.altKey) return null;
  switch (event.key) {
    case ' ':
      return { kind: 'togglePlay' };
    case 's':
    case 'S':
      return { kind: 'split' };
    case 'Delete':
    case 'Backspace':
      return { kind: 'delete' };
    case 'Escape':
      return { kind: 'escape' };
    case 'ArrowLeft':
    case 'ArrowRight': {
      const step = event.shiftKey ? shiftStep : frameStep;
      return { kind: 'step', seconds: event.key === 'ArrowLeft' ? -step : step };
    }
    default:
      return null;
  }
}
