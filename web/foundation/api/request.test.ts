import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SESSION_TOKEN_KEY } from '../auth/authSession';
import { ApiError, ByteRequestError, LocatorError, apiClient } from './apiClient';
import { installFakeServiceFetch, type SeenRequest } from '../auth/fakeServiceFetch';

const json = (value: unknown, status = 200) => new Response(JSON.stringify(value), { status });
const text = (body: string | null, status: number) => new Response(body, { status });

let reply: () => Response;
let requests: SeenRequest[];

beforeEach(() => {
  reply = () => json({});
  requests = installFakeServiceFetch({}, () => reply());
});

afterEach(() => {
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
  localStorage.clear();
});

async function rejection(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => {
      throw new Error('expected a rejection');
    },
    (error: unknown) => error,
  );
}

describe('request headers', () => {
  const untyped = new Blob(['raw']);
  const cases = [
    { name: 'a JSON GET', call: () => apiClient.me(), contentType: 'application/json' },
    { name: 'a JSON DELETE', call: () => apiClient.deleteRole('r1'), contentType: 'application/json' },
    { name: 'an image fetch', call: () => apiClient.fetchBannerImage('b1'), contentType: undefined },
    {
      name: 'a typed upload',
      call: () => apiClient.uploadImage(new Blob(['x'], { type: 'image/webp' }), 'banner'),
      contentType: 'image/webp',
    },
    {
      name: 'an untyped upload',
      call: () => apiClient.uploadImage(untyped, 'banner'),
      contentType: 'application/octet-stream',
    },
    {
      name: 'a backup upload',
      call: () => apiClient.uploadBackup(new Uint8Array([1])),
      contentType: 'application/gzip',
    },
    { name: 'the locator toggle', call: () => apiClient.toggleLocalizador(), contentType: undefined },
  ];

  it.each(cases)(
    '$name sends cookies, the bearer token and its own content type',
    async ({ call, contentType }) => {
      localStorage.setItem(SESSION_TOKEN_KEY, 'tok-1');
      await call();
      const [request] = requests;
      expect(request.credentials).toBe('include');
      expect(Object.fromEntries(request.headers)).toEqual({
        authorization: 'Bearer tok-1',
        ...(contentType ? { 'content-type': contentType } : {}),
      });
    },
  );

  it('reads the token afresh for each request and sends none when signed out', async () => {
    localStorage.setItem(SESSION_TOKEN_KEY, 'first');
    await apiClient.me();
    localStorage.setItem(SESSION_TOKEN_KEY, 'second');
    await apiClient.me();
    localStorage.removeItem(SESSION_TOKEN_KEY);
    await apiClient.me();
    expect(requests.map((request) => request.headers.get('authorization'))).toEqual([
      'Bearer first',
      'Bearer second',
      null,
    ]);
  });
});

describe('JSON replies', () => {
  it.each([
    { name: 'a 204 without body', response: () => text(null, 204), value: undefined },
    { name: 'a 200 with an empty body', response: () => text('', 200), value: undefined },
    { name: 'a JSON body', response: () => json({ id: 'u1' }), value: { id: 'u1' } },
  ])('$name resolves to its value', async ({ response, value }) => {
    reply = response;
    await expect(apiClient.me()).resolves.toEqual(value);
  });

  it('rejects an OK reply that is not JSON with the parse error', async () => {
    reply = () => text('<html>', 200);
    await expect(apiClient.me()).rejects.toThrow(SyntaxError);
  });

  it('rejects a network failure with the platform error unchanged', async () => {
    const failure = new TypeError('Failed to fetch');
    reply = () => {
      throw failure;
    };
    await expect(apiClient.me()).rejects.toBe(failure);
  });
});

describe('service errors', () => {
  it.each([
    {
      name: 'a body that is not JSON',
      call: () => apiClient.me(),
      response: () => text('Internal error', 500),
      expected: { message: 'GET /me failed (500) ', status: 500, code: undefined, body: undefined },
    },
    {
      name: 'an empty body',
      call: () => apiClient.deleteChannel('h/1'),
      response: () => text(null, 404),
      expected: {
        message: 'DELETE /channels/h%2F1 failed (404) ',
        status: 404,
        code: undefined,
        body: undefined,
      },
    },
    {
      name: 'JSON with a text code',
      call: () => apiClient.updateMapArea('a1', { name: 'Port' }),
      response: () => json({ code: 'name-taken', message: 'Taken' }, 409),
      expected: {
        message: 'PATCH /admin/map/areas/a1 failed (409) {"code":"name-taken","message":"Taken"}',
        status: 409,
        code: 'name-taken',
        body: { code: 'name-taken', message: 'Taken' },
      },
    },
    {
      name: 'JSON with a number code',
      call: () => apiClient.tapUser('u1'),
      response: () => json({ code: 7 }, 429),
      expected: {
        message: 'POST /voice/tap failed (429) {"code":7}',
        status: 429,
        code: undefined,
        body: { code: 7 },
      },
    },
    {
      // The client leaves a refused session to the session checks; it only reports the status.
      name: 'a 401',
      call: () => apiClient.me(),
      response: () => json({ error: 'unauthorized' }, 401),
      expected: {
        message: 'GET /me failed (401) {"error":"unauthorized"}',
        status: 401,
        code: undefined,
        body: { error: 'unauthorized' },
      },
    },
  ])('$name rejects with an ApiError', async ({ call, response, expected }) => {
    localStorage.setItem(SESSION_TOKEN_KEY, 'tok');
    reply = response;
    const error = await rejection(call());
    expect(error).toBeInstanceOf(ApiError);
    const { message, status, code, body } = error as ApiError;
    expect({ message, status, code, body }).toEqual(expected);
    expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBe('tok');
  });
});

describe('byte requests', () => {
  it('answer the blob, the bytes, the upload record and the parsed reply', async () => {
    reply = () => new Response('image-bytes');
    expect(await (await apiClient.fetchUploadImage('i1', 'thumb')).text()).toBe('image-bytes');
    reply = () => new Response(new Uint8Array([31, 139]));
    expect(await apiClient.downloadBackup('b.tar.gz')).toEqual(new Uint8Array([31, 139]));
    reply = () => json({ upload: { id: 'up1' }, other: 1 });
    expect(await apiClient.uploadImage(new Blob(['x']), 'chat')).toEqual({ id: 'up1' });
    reply = () => json({ restored: false });
    expect(await apiClient.uploadBackup(new Uint8Array([1]))).toEqual({ restored: false });
  });

  it.each([
    {
      name: 'a JSON error text with a retry time',
      call: () => apiClient.fetchUploadImage('i1', 'full'),
      response: () => json({ error: 'too-large', retryIn: 30 }, 429),
      expected: { message: 'too-large', status: 429, code: 'too-large', retryIn: 30 },
    },
    {
      name: 'a body that is not JSON',
      call: () => apiClient.fetchBannerImage('b1'),
      response: () => text('gone', 404),
      expected: { message: 'image failed (404)', status: 404, code: undefined, retryIn: undefined },
    },
    {
      name: 'an error that is not text and a retry time that is not a number',
      call: () => apiClient.uploadImage(new Blob(['x']), 'chat'),
      response: () => json({ error: 5, retryIn: '30' }, 413),
      expected: { message: 'upload failed (413)', status: 413, code: undefined, retryIn: undefined },
    },
    {
      name: 'a failed backup upload',
      call: () => apiClient.uploadBackup(new Uint8Array([1])),
      response: () => text(null, 400),
      expected: { message: 'upload failed (400)', status: 400, code: undefined, retryIn: undefined },
    },
    {
      name: 'a failed backup download',
      call: () => apiClient.downloadBackup('b1'),
      response: () => text('', 500),
      expected: { message: 'download failed (500)', status: 500, code: undefined, retryIn: undefined },
    },
  ])('$name rejects with a ByteRequestError', async ({ call, response, expected }) => {
    reply = response;
    const error = await rejection(call());
    expect(error).toBeInstanceOf(ByteRequestError);
    const { message, status, code, retryIn } = error as ByteRequestError;
    expect({ message, status, code, retryIn }).toEqual(expected);
  });
});

describe('toggleLocalizador', () => {
  it.each([
    { name: 'enabled true', response: () => json({ enabled: true }), enabled: true },
    { name: 'enabled as text', response: () => json({ enabled: 'true' }), enabled: false },
    { name: 'an empty reply', response: () => text('', 200), enabled: false },
  ])('answers $name as enabled: $enabled', async ({ response, enabled }) => {
    reply = response;
    await expect(apiClient.toggleLocalizador()).resolves.toEqual({ enabled });
  });

  it.each([
    {
      name: 'a cooldown',
      response: () => json({ code: 'cooldown', retryAfter: 12 }, 429),
      code: 'cooldown',
      retryAfter: 12,
    },
    {
      name: 'a number code',
      response: () => json({ code: 3, retryAfter: '12' }, 403),
      code: 3,
      retryAfter: undefined,
    },
    {
      name: 'a body that is not JSON',
      response: () => text('nope', 500),
      code: undefined,
      retryAfter: undefined,
    },
  ])('rejects $name with a LocatorError', async ({ response, code, retryAfter }) => {
    reply = response;
    const error = await rejection(apiClient.toggleLocalizador());
    expect(error).toBeInstanceOf(LocatorError);
    const status = response().status;
    expect(error).toMatchObject({
      message: `POST /localizador failed (${status})`,
      status,
      code,
      retryAfter,
    });
  });
});
