// Opens another window of the app on one of its own pages.
import { callPlugin } from './plugin';
import { getShell, type Unlisten } from './shell';

/** The events the host sends the creating window's pages once a window it asked for exists, or could not be made. */
export const windowCreatedEvent = 'nimbra://created';
export const windowErrorEvent = 'nimbra://error';

export interface WindowCreatedPayload {
  label: string | null;
}
export interface WindowErrorPayload {
  label: string | null;
  error: string;
}

export interface WebviewWindowOptions {
  /** A page of the app, such as "overlay.html?overlay=hud". */
  url: string;
  title?: string;
  width?: number;
  height?: number;
  /** The smallest size the member may shrink the window to. */
  minWidth?: number;
  minHeight?: number;
  x?: number;
  y?: number;
  decorations?: boolean;
  visible?: boolean;
  focus?: boolean;
  resizable?: boolean;
  transparent?: boolean;
  alwaysOnTop?: boolean;
  skipTaskbar?: boolean;
  shadow?: boolean;
  maximized?: boolean;
  fullscreen?: boolean;
}

export const createWebviewWindow = (label: string, options: WebviewWindowOptions) =>
  callPlugin<void>('webview', 'create_webview_window', { options: { ...options, label } });

/** Null once the window exists, else the host's error text. */
export type WindowCreation = string | null;

/**
 * Creates the window and waits for the host's "nimbra://created" or "nimbra://error" naming it. A request the
 * host never saw (the call itself failed) ends with that failure. Outside the desktop host it fails at once.
 */
export async function openWebviewWindow(
  label: string,
  options: WebviewWindowOptions,
): Promise<WindowCreation> {
  const shell = getShell();
  if (!shell) return 'not running in the desktop app';
  let settle: (outcome: WindowCreation) => void = () => undefined;
  const outcome = new Promise<WindowCreation>((resolve) => (settle = resolve));
  let stops: Unlisten[];
  try {
    // Listening first: the host may tell the outcome before it answers the call.
    stops = await Promise.all([
      shell.listen<WindowCreatedPayload>(windowCreatedEvent, (event) => {
        if (event.payload?.label === label) settle(null);
      }),
      shell.listen<WindowErrorPayload>(windowErrorEvent, (event) => {
        if (event.payload?.label === label) settle(String(event.payload.error));
      }),
    ]);
  } catch (error) {
    return errorText(error);
  }
  try {
    createWebviewWindow(label, options).catch((error: unknown) => settle(errorText(error)));
    return await outcome;
  } finally {
    for (const stop of stops) stop();
  }
}

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));
