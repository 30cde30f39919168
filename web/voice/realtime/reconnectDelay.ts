// How long the socket waits before it tries again. The first try after a close comes soon; while the service
// stays away the waits grow, with some spread, so that every client does not knock at the same moment.
const FIRST_MS = 2000;
const LONGEST_MS = 30_000;
const SPREAD = 0.2;

/** The wait before reconnect number `attempt` (0 for the first since the last greeting). */
export function reconnectDelay(attempt: number, random: () => number = Math.random): number {
  if (attempt <= 0) return FIRST_MS;
  const base = Math.min(FIRST_MS * 2 ** attempt, LONGEST_MS);
  return Math.round(base * (1 - SPREAD + 2 * SPREAD * random()));
}
