// What the owner typed into the capturers field, read the way the service resolves it: an id or a username.

export interface CapturerUser {
  id: string;
  username?: string;
  displayName?: string;
}

/** The typed text trimmed and without one leading "@"; empty when nothing is left. */
export const capturerQuery = (typed: string) => typed.trim().replace(/^@/, '');

/** Whether a listed user already has the query as id or, ignoring case, as username. */
export const isListed = (users: readonly CapturerUser[], query: string) =>
  users.some((user) => user.id === query || user.username?.toLowerCase() === query.toLowerCase());

const text = (value: unknown) => (typeof value === 'string' && value !== '' ? value : undefined);

export const readCapturerUser = (record: Record<string, unknown>): CapturerUser => ({
  id: String(record.id),
  username: text(record.username),
  displayName: text(record.displayName),
});
