// The page's toast bus. Any code, inside a component or not, announces a short message; the page's
// toast host shows it. The bus is the window's own event, so toasts never reach other windows.
import type { TextParams } from '../../i18n/I18nProvider';

export type ToastKind = 'info' | 'success' | 'error';

export interface Toast {
  id: number;
  kind: ToastKind;
  /** A text key, translated when shown; it wins over `message`. */
  key?: string;
  message?: string;
  params?: TextParams;
  /** A drawn mark shown in place of the kind's dot (a path of `markGlyphs`). */
  glyph?: string;
}

export type ToastInput = Omit<Toast, 'id' | 'kind'> & { kind?: ToastKind };

const toastEvent = 'tolvo:toast';
let lastId = 0;

export function pushToast(input: ToastInput): void {
  const toast: Toast = { ...input, id: ++lastId, kind: input.kind ?? 'info' };
  window.dispatchEvent(new CustomEvent<Toast>(toastEvent, { detail: toast }));
}

/** Calls `handler` with every toast pushed in this page from now on; answers the unsubscribe function. */
export function onToast(handler: (toast: Toast) => void): () => void {
  const listener = (event: Event) => handler((event as CustomEvent<Toast>).detail);
  window.addEventListener(toastEvent, listener);
  return () => window.removeEventListener(toastEvent, listener);
}
