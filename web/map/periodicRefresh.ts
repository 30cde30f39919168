// The refresh rhythm both map stores follow: one request at a time, then the
// next one 15 minutes after a success or 30 seconds after a failure. There is
// only ever one pending timer; scheduling replaces it.

export const REFRESH_AFTER_SUCCESS_MS = 15 * 60_000;
export const RETRY_AFTER_FAILURE_MS = 30_000;

export interface PeriodicRefresh {
  /** Runs the fetch unless one is in flight, whose result is then shared. */
  run(fetchOnce: () => Promise<void>): Promise<boolean>;
  cancel(): void;
}

export function createPeriodicRefresh(warning: string, onTimer: () => void): PeriodicRefresh {
  let inFlight: Promise<boolean> | null = null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const schedule = (delayMs: number) => {
    clearTimeout(timer);
    timer = setTimeout(onTimer, delayMs);
  };
  return {
    run(fetchOnce) {
      if (inFlight) return inFlight;
      const attempt = new Promise<void>((resolve) => resolve(fetchOnce())).then(
        () => {
          schedule(REFRESH_AFTER_SUCCESS_MS);
          return true;
        },
        (error: unknown) => {
          console.warn(warning, error);
          schedule(RETRY_AFTER_FAILURE_MS);
          return false;
        },
      );
      inFlight = attempt;
      void attempt.then(() => {
        inFlight = null;
      });
      return attempt;
    },
    cancel() {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}
