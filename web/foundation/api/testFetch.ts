// A fetch stand-in for the client's tests: it records every request and
// answers with the reply a test sets.
import { vi } from 'vitest';

export interface RecordedRequest {
  url: string;
  method: string;
  headers: Record<string, string>;
  credentials: RequestCredentials | undefined;
  /** JSON text parsed back into its value; raw bodies as they were passed. */
  body: unknown;
}

export function installRecordingFetch(reply: () => Response = () => new Response('{}')) {
  const requests: RecordedRequest[] = [];
  const fetchMock = vi.fn(async (url: string, init: RequestInit = {}) => {
    requests.push({
      url,
      method: init.method ?? 'GET',
      headers: { ...(init.headers as Record<string, string>) },
      credentials: init.credentials,
      body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body,
    });
    return reply();
  });
  vi.stubGlobal('fetch', fetchMock);
  return { requests, fetchMock };
}
