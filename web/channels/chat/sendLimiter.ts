// The composer's send rate limit: at most five sends in any five seconds. Typed messages, GIFs and the
// commands that post (me, msg) all take from one limiter.
export const SEND_LIMIT = 5;
export const SEND_WINDOW_MS = 5000;

export interface SendLimiter {
  /** Counts a send and answers true, or answers false when five were made in the last five seconds. */
  take(): boolean;
  /** How long until the next send is allowed; 0 when it is now. */
  waitMs(): number;
}

export function createSendLimiter(now: () => number = Date.now): SendLimiter {
  let sends: number[] = [];
  const recent = () => {
    const at = now();
    sends = sends.filter((time) => at - time < SEND_WINDOW_MS);
    return at;
  };
  return {
    take() {
      const at = recent();
      if (sends.length >= SEND_LIMIT) return false;
      sends.push(at);
      return true;
    },
    waitMs() {
      const at = recent();
      return sends.length >= SEND_LIMIT ? sends[0] + SEND_WINDOW_MS - at : 0;
    },
  };
}
