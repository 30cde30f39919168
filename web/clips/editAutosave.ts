// Automatic saving of an edit's text: a write 700 ms after the last change, one write at a time. A change while
// a write runs keeps only its newest text, written when that write ends, so an older text can never land on
// disk after a newer one. Closing the editor writes what is still waiting. A newest text whose write fails is
// told as failed until the next change.
export const autosaveDelayMs = 700;

export type SaveState = 'saved' | 'saving' | 'failed';

export interface Autosave {
  /** The document's text changed to `json`. */
  changed(json: string): void;
  /** Writes a text still waiting for its timer and answers once every write has ended. */
  flush(): Promise<void>;
}

export function createAutosave(
  write: (json: string) => Promise<void>,
  onState: (state: SaveState) => void,
): Autosave {
  let timer: ReturnType<typeof setTimeout> | undefined;
  let newest: string | undefined;
  let waiting: string | undefined;
  let running: Promise<void> | undefined;

  const start = (json: string) => {
    if (running) {
      waiting = json;
      return;
    }
    const settled = (state: SaveState) => {
      if (json === newest && timer === undefined && waiting === undefined) onState(state);
    };
    running = write(json).then(
      () => settled('saved'),
      (error: unknown) => {
        console.error('edit not saved', error);
        settled('failed');
      },
    );
    void running.then(() => {
      running = undefined;
      const next = waiting;
      waiting = undefined;
      if (next !== undefined) start(next);
    });
  };

  const fire = () => {
    timer = undefined;
    if (newest !== undefined) start(newest);
  };

  return {
    changed(json) {
      newest = json;
      onState('saving');
      clearTimeout(timer);
      timer = setTimeout(fire, autosaveDelayMs);
    },
    async flush() {
      if (timer !== undefined) {
        clearTimeout(timer);
        fire();
      }
      while (running) await running;
    },
  };
}
