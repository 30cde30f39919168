// A hot key of the radio and the pure rules around it: how a key event is compared with a bind, how a bind
// reads on screen, and how a pressed key or mouse button becomes a bind.

/**
 * A key code name (a W3C key code value such as "KeyV", or "Mouse" and a DOM button number), with the
 * modifiers the bind requires. An empty code means unbound. Non-empty keys make a chord: code and every
 * one of keys must be held together.
 */
export interface Keybind {
  code: string;
  keys?: string[];
  ctrl?: boolean;
  shift?: boolean;
  alt?: boolean;
}

export type ModifierRole = 'ctrl' | 'shift' | 'alt';

/** The modifier state of a key or mouse event. */
export interface ModifierState {
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export interface KeyEventLike extends ModifierState {
  code: string;
}

export interface MouseEventLike extends ModifierState {
  button: number;
}

/** The key capture control remembers at most this many distinct non-modifier keys of one press sequence. */
export const maxChordKeys = 3;

/** The bindable modifier codes and the modifier each one is. The Meta keys can never be bound. */
export const modifierRoles: Readonly<Record<string, ModifierRole>> = {
  ControlLeft: 'ctrl',
  ControlRight: 'ctrl',
  ShiftLeft: 'shift',
  ShiftRight: 'shift',
  AltLeft: 'alt',
  AltRight: 'alt',
};

const roles: readonly ModifierRole[] = ['ctrl', 'shift', 'alt'];
const eventFlag = { ctrl: 'ctrlKey', shift: 'shiftKey', alt: 'altKey' } as const;
const metaCodes = ['MetaLeft', 'MetaRight'];

export function isModifierCode(code: string): boolean {
  return Object.hasOwn(modifierRoles, code);
}

/** Every code of the bind: the main code first, then the chord's other keys. */
export function keybindChord(bind: Keybind): string[] {
  return bind.keys?.length ? [bind.code, ...bind.keys] : [bind.code];
}

export function bindHasKey(bind: Keybind | undefined, code: string): boolean {
  return !!bind?.code && (code === bind.code || !!bind.keys?.includes(code));
}

const holdsWholeChord = (chord: string[], held: ReadonlySet<string> | undefined) =>
  !!held && chord.every((code) => held.has(code));

/**
 * Whether the event is exactly the bind: a modifier held that the bind does not ask for prevents the match,
 * unless that modifier is itself one of the bind's keys (a bound ControlLeft matches with ctrl down).
 */
export function bindMatches(
  event: KeyEventLike,
  bind: Keybind | undefined,
  held?: ReadonlySet<string>,
): boolean {
  if (!bind?.code) return false;
  const chord = keybindChord(bind);
  if (bind.keys?.length) {
    if (!chord.includes(event.code) || !holdsWholeChord(chord, held)) return false;
  } else if (event.code !== bind.code) {
    return false;
  }
  const own = new Set(chord.map((code) => modifierRoles[code]));
  return roles.every((role) => own.has(role) || event[eventFlag[role]] === !!bind[role]);
}

/**
 * How well the event fits the bind when extra modifiers are allowed: −1 for no fit, else the number of the
 * chord's keys plus one for each modifier the bind requires, so that the most specific bind can win.
 */
export function bindScore(
  event: KeyEventLike,
  bind: Keybind | undefined,
  held?: ReadonlySet<string>,
): number {
  if (!bind?.code) return -1;
  const chord = keybindChord(bind);
  if (!chord.includes(event.code)) return -1;
  if (chord.length > 1 && !holdsWholeChord(chord, held)) return -1;
  const required = roles.filter((role) => bind[role]);
  if (required.some((role) => !event[eventFlag[role]])) return -1;
  return chord.length + required.length;
}

const mouseLabels: Record<string, string> = {
  '1': 'Middle Click',
  '2': 'Right Click',
  '3': 'Mouse 4 (Back)',
  '4': 'Mouse 5 (Fwd)',
};

const namedKeyLabels: Record<string, string> = {
  Space: 'Space',
  Escape: 'Esc',
  ControlLeft: 'Ctrl',
  ControlRight: 'Ctrl',
  ShiftLeft: 'Shift',
  ShiftRight: 'Shift',
  AltLeft: 'Alt',
  AltRight: 'Alt',
};

export function keyLabel(code: string): string {
  const mouse = /^Mouse(\d+)$/.exec(code);
  if (mouse) return mouseLabels[mouse[1]] ?? `Mouse btn ${mouse[1]}`;
  if (code.startsWith('Key')) return code.slice(3);
  if (code.startsWith('Digit') || code.startsWith('Arrow')) return code.slice(5);
  return Object.hasOwn(namedKeyLabels, code) ? namedKeyLabels[code] : code;
}

const roleLabels: Record<ModifierRole, string> = { ctrl: 'Ctrl', shift: 'Shift', alt: 'Alt' };

/** The bind as the screens print it: the required modifiers, the chord's other keys, then the main key. */
export function bindLabel(bind: Keybind | undefined): string {
  if (!bind?.code) return 'Unbound';
  return [
    ...roles.filter((role) => bind[role]).map((role) => roleLabels[role]),
    ...(bind.keys ?? []).map(keyLabel),
    keyLabel(bind.code),
  ].join(' + ');
}

/** The settings screens know the label under this name. */
export const formatKeybind = bindLabel;

// A modifier key pressed alone sets its own flag in the event; that flag is left out, so that the bind does
// not require the key to be held twice.
function withModifiers(code: string, event: ModifierState): Keybind {
  const bind: Keybind = { code, ctrl: event.ctrlKey, shift: event.shiftKey, alt: event.altKey };
  const own = modifierRoles[code];
  if (own) delete bind[own];
  return bind;
}

export function keybindFromKeyEvent(event: KeyEventLike): Keybind | null {
  return metaCodes.includes(event.code) ? null : withModifiers(event.code, event);
}

/** The left button stays free for the interface itself. */
export function keybindFromMouseEvent(event: MouseEventLike): Keybind | null {
  return event.button === 0 ? null : withModifiers(`Mouse${event.button}`, event);
}
