// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest';
import { getSession } from './sessionCalls';

afterEach(() => vi.unstubAllGlobals());

describe('getSession', () => {
  it.each([
    ['a session', () => new Response('{"session":{},"user":{"id":"u1"}}'), { user: { id: 'u1' } }],
    ['no session', () => new Response('null'), null],
    ['an error status', () => new Response('{"user":{"id":"u1"}}', { status: 500 }), null],
    ['a body that is no JSON', () => new Response('<html>'), null],
    ['a user without a text id', () => new Response('{"user":{"id":7}}'), null],
    [
      'a network failure',
      () => {
        throw new TypeError('Failed to fetch');
      },
      null,
    ],
  ])('answers %s as the session or none', async (_, answer, expected) => {
    vi.stubGlobal('fetch', async () => answer());
    await expect(getSession()).resolves.toEqual(expected);
  });
});
