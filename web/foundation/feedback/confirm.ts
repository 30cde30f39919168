// The page's one pending confirmation. Any code may await an answer; the page's confirm host asks.
import { createSignal } from 'solid-js';
import type { TextParams } from '../../i18n/I18nProvider';

/** Each text is given ready or as a text key; `params` fills the placeholders of every key. */
export interface ConfirmRequest {
  title?: string;
  titleKey?: string;
  message?: string;
  messageKey?: string;
  params?: TextParams;
  confirmLabel?: string;
  confirmKey?: string;
  danger?: boolean;
}

interface Pending {
  request: ConfirmRequest;
  answer: (answer: boolean) => void;
}

const [pending, setPending] = createSignal<Pending | null>(null);

/** The request waiting for an answer, if any; reactive. */
export const pendingConfirm = () => pending()?.request ?? null;

/** Asks the question; a question still open is answered false first, since only one is shown. */
export function confirmDialog(request: ConfirmRequest): Promise<boolean> {
  resolveConfirm(false);
  return new Promise((answer) => setPending({ request, answer }));
}

/** Answers the pending question. The slot is free before the caller hears, so it may ask again at once. */
export function resolveConfirm(answer: boolean): void {
  const current = pending();
  if (!current) return;
  setPending(null);
  current.answer(answer);
}
