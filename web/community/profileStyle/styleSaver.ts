// The style page's one pending patch: every change merges into it and restarts a 600 ms wait, after which it
// is sent. A failed patch is merged back under whatever changed since, so the next send carries it again and
// the controls never show values the service did not keep.
import type { StylePatch } from './styleControls';

export const SAVE_DELAY_MS = 600;

export interface StyleSaverHooks {
  send: (patch: StylePatch) => Promise<unknown>;
  saved: (answer: unknown) => void;
  failed: (error: unknown) => void;
}

export function createStyleSaver(hooks: StyleSaverHooks) {
  let pending: StylePatch = {};
  let timer: ReturnType<typeof setTimeout> | undefined;

  const waiting = () => Object.keys(pending).length > 0;

  async function flush() {
    clearTimeout(timer);
    timer = undefined;
    if (!waiting()) return;
    const patch = pending;
    pending = {};
    try {
      hooks.saved(await hooks.send(patch));
    } catch (error) {
      pending = { ...patch, ...pending };
      hooks.failed(error);
    }
  }

  function change(patch: StylePatch) {
    pending = { ...pending, ...patch };
    clearTimeout(timer);
    timer = setTimeout(() => void flush(), SAVE_DELAY_MS);
  }

  return { change, flush, waiting };
}
