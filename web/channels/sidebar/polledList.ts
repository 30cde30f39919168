// A list the dialogs load when they open and again every few seconds while open.
import { createSignal, onCleanup } from 'solid-js';

const RELOAD_MS = 5000;

export function createPolledList<T>(load: () => Promise<T[]>, failureLog: string) {
  const [list, setList] = createSignal<T[]>([]);
  const [failed, setFailed] = createSignal(false);
  let ended = false;
  async function pass() {
    try {
      const next = await load();
      if (ended) return;
      setList(next);
      setFailed(false);
    } catch (error) {
      if (ended) return;
      console.error(failureLog, error);
      setFailed(true);
    }
  }
  void pass();
  const timer = setInterval(() => void pass(), RELOAD_MS);
  onCleanup(() => {
    ended = true;
    clearInterval(timer);
  });
  return { list, failed };
}
