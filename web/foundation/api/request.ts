// The one road to the service's REST API: base address, cookies, the session's
// bearer header and the shape of a failure. The client never retries and keeps
// nothing between calls; callers decide on retries and caching.
import { authHeaders } from '../auth/authSession';
import { serviceOrigin } from '../serviceOrigin';
import { ApiError, ByteRequestError } from './errors';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'PATCH' | 'DELETE';

/** A service record as it arrives; the features that read it type its fields. */
export type ServiceRecord = Record<string, unknown>;

export interface JsonRequest {
  method?: HttpMethod;
  /**
   * Sent as JSON text; left out when undefined. JSON text drops fields whose
   * value is undefined, so an optional value the caller did not give is not sent.
   */
  body?: unknown;
}

interface ServiceFetch {
  method: HttpMethod;
  headers?: Record<string, string>;
  body?: BodyInit;
}

/** Fetches a path below the API base with cookies and the session's authorization. */
export function serviceFetch(path: string, request: ServiceFetch): Promise<Response> {
  return fetch(`${serviceOrigin()}/api${path}`, {
    method: request.method,
    credentials: 'include',
    headers: { ...request.headers, ...authHeaders() },
    body: request.body,
  });
}

/** The reply parsed as JSON, wrapped so that a JSON null stays apart from "not JSON". */
export async function readJson(response: Response): Promise<{ value: unknown } | undefined> {
  try {
    return { value: JSON.parse(await response.text()) };
  } catch {
    return undefined;
  }
}

export function isRecord(value: unknown): value is ServiceRecord {
  return typeof value === 'object' && value !== null;
}

export async function apiRequest<T>(path: string, request: JsonRequest = {}): Promise<T> {
  const method = request.method ?? 'GET';
  const response = await serviceFetch(path, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: request.body === undefined ? undefined : JSON.stringify(request.body),
  });
  if (!response.ok) {
    const reply = await readJson(response);
    const shown = reply ? JSON.stringify(reply.value) : '';
    const code =
      isRecord(reply?.value) && typeof reply.value.code === 'string' ? reply.value.code : undefined;
    throw new ApiError(
      `${method} ${path} failed (${response.status}) ${shown}`,
      response.status,
      code,
      reply?.value,
    );
  }
  const text = await response.text();
  return (text === '' ? undefined : JSON.parse(text)) as T;
}

export type TransferWord = 'upload' | 'image' | 'download';

/** A raw-bytes request; a refusal rejects with a `ByteRequestError` named by `word`. */
export async function byteRequest(
  word: TransferWord,
  path: string,
  request: ServiceFetch,
): Promise<Response> {
  const response = await serviceFetch(path, request);
  if (response.ok) return response;
  const reply = (await readJson(response))?.value;
  const error = isRecord(reply) && typeof reply.error === 'string' ? reply.error : undefined;
  const retryIn = isRecord(reply) && typeof reply.retryIn === 'number' ? reply.retryIn : undefined;
  throw new ByteRequestError(error ?? `${word} failed (${response.status})`, response.status, error, retryIn);
}
