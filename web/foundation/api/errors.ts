// The errors the client rejects with. Callers pick a toast by `status` or
// `code`; the client itself shows and logs nothing.

/** A JSON request the service answered with a status outside 200-299. */
export class ApiError extends Error {
  readonly status: number;
  /** The reply's `code` when it is a text. */
  readonly code: string | undefined;
  /** The parsed reply, when it was JSON. */
  readonly body: unknown;

  constructor(message: string, status: number, code: string | undefined, body: unknown) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    this.code = code;
    this.body = body;
  }
}

/** The toast of a failed call: `denied` when the service refused the member the right (403), else `failed`. */
export const refusalKey = <Key extends string>(error: unknown, denied: Key, failed: Key): Key =>
  error instanceof ApiError && error.status === 403 ? denied : failed;

/** A failed upload, image fetch or backup download. */
export class ByteRequestError extends Error {
  readonly status: number;
  /** The reply's `error` text, which then is the message too. */
  readonly code: string | undefined;
  /** Seconds until the service accepts the transfer again, when it says. */
  readonly retryIn: number | undefined;

  constructor(message: string, status: number, code: string | undefined, retryIn: number | undefined) {
    super(message);
    this.name = 'ByteRequestError';
    this.status = status;
    this.code = code;
    this.retryIn = retryIn;
  }
}

/** A refused locator toggle; `retryAfter` (seconds) lets the caller show a cooldown. */
export class LocatorError extends Error {
  readonly status: number;
  /** The reply's `code` as the service sent it, whatever its type. */
  readonly code: unknown;
  readonly retryAfter: number | undefined;

  constructor(status: number, code: unknown, retryAfter: number | undefined) {
    super(`POST /localizador failed (${status})`);
    this.name = 'LocatorError';
    this.status = status;
    this.code = code;
    this.retryAfter = retryAfter;
  }
}
