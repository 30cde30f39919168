// A window of the app by label. Positions and sizes are in logical pixels
// unless a call names physical ones, the screen's own pixels, which the host
// converts by the window's scale. Without a label: the window this page runs in.
import { callPlugin } from './plugin';
import { getShell, type Unlisten } from './shell';

/** The event the host sends a window's pages when that window gains or loses the focus; the payload is the new state. */
export const focusChangedEvent = 'nimbra://focus-changed';

/** The pixels a position or size is given in. */
export type PixelUnits = 'logical' | 'physical';

export interface Size {
  width: number;
  height: number;
}
export interface Position {
  x: number;
  y: number;
}
/** A display, in physical pixels. */
export interface Monitor {
  name: string;
  position: Position;
  size: Size;
  scaleFactor: number;
}

export interface AppWindow {
  readonly label: string | undefined;
  show(): Promise<void>;
  hide(): Promise<void>;
  close(): Promise<void>;
  minimize(): Promise<void>;
  unminimize(): Promise<void>;
  toggleMaximize(): Promise<void>;
  setFocus(): Promise<void>;
  /** Lets the window take the keyboard (and takes it), or makes it unfocusable again, giving the keyboard back. */
  setFocusable(value: boolean): Promise<void>;
  startDragging(): Promise<void>;
  setAlwaysOnTop(value: boolean): Promise<void>;
  setIgnoreCursorEvents(value: boolean): Promise<void>;
  setPosition(position: Position, units?: PixelUnits): Promise<void>;
  setSize(size: Size, units?: PixelUnits): Promise<void>;
  isMaximized(): Promise<boolean>;
  isMinimized(): Promise<boolean>;
  isVisible(): Promise<boolean>;
  isFocused(): Promise<boolean>;
  innerSize(): Promise<Size>;
  outerSize(): Promise<Size>;
  innerPosition(): Promise<Position>;
  outerPosition(): Promise<Position>;
  scaleFactor(): Promise<number>;
  title(): Promise<string>;
  cursorPosition(): Promise<Position>;
  currentMonitor(): Promise<Monitor | null>;
}

// The host takes logical pixels when no units are named.
const unitsArg = (units: PixelUnits) => (units === 'physical' ? { units } : {});

export function windowOf(label?: string): AppWindow {
  const target = label === undefined ? {} : { label };
  const call = <T>(command: string, args: Record<string, unknown> = {}) =>
    callPlugin<T>('window', command, { ...target, ...args });
  return {
    label,
    show: () => call('show'),
    hide: () => call('hide'),
    close: () => call('close'),
    minimize: () => call('minimize'),
    unminimize: () => call('unminimize'),
    toggleMaximize: () => call('toggle_maximize'),
    setFocus: () => call('set_focus'),
    setFocusable: (value) => call('set_focusable', { value }),
    startDragging: () => call('start_dragging'),
    setAlwaysOnTop: (value) => call('set_always_on_top', { value }),
    setIgnoreCursorEvents: (value) => call('set_ignore_cursor_events', { value }),
    setPosition: ({ x, y }, units = 'logical') => call('set_position', { x, y, ...unitsArg(units) }),
    setSize: ({ width, height }, units = 'logical') =>
      call('set_size', { width, height, ...unitsArg(units) }),
    isMaximized: () => call('is_maximized'),
    isMinimized: () => call('is_minimized'),
    isVisible: () => call('is_visible'),
    isFocused: () => call('is_focused'),
    innerSize: () => call('inner_size'),
    outerSize: () => call('outer_size'),
    innerPosition: () => call('inner_position'),
    outerPosition: () => call('outer_position'),
    scaleFactor: () => call('scale_factor'),
    title: () => call('title'),
    cursorPosition: () => call('cursor_position'),
    currentMonitor: () => call('current_monitor'),
  };
}

/**
 * Calls `handler` with the new focus state of the window this page runs in whenever the window gains or loses
 * the focus, also to another program: the page's own focus events cannot tell that from a click into a frame.
 * Outside the desktop host no change ever comes.
 */
export function onFocusChanged(handler: (focused: boolean) => void): Promise<Unlisten> {
  const shell = getShell();
  if (!shell) return Promise.resolve(() => undefined);
  return shell.listen<boolean>(focusChangedEvent, (event) => {
    if (typeof event.payload === 'boolean') handler(event.payload);
  });
}

export const allWindows = () => callPlugin<string[]>('window', 'get_all_windows');
export const primaryMonitor = () => callPlugin<Monitor | null>('window', 'primary_monitor');
export const availableMonitors = () => callPlugin<Monitor[]>('window', 'available_monitors');
