// Opens another window of the app on one of its own pages.
import { callPlugin } from './plugin';

export interface WebviewWindowOptions {
  /** A page of the app, such as "overlay.html?overlay=hud". */
  url: string;
  title?: string;
  width?: number;
  height?: number;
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

export const allWebviews = () => callPlugin<string[]>('webview', 'get_all_webviews');
