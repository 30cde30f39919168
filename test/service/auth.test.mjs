// The sign-in routes alone on a loopback server: the desktop and browser
// flows, linking, and the front end's own sign-in client talking to them.
import assert from 'node:assert/strict';
import { after, before, beforeEach, describe, it } from 'node:test';
import { edgeServer } from '../net/httpEdge.mjs';
import { authRoutes, authStateOf, signInAs } from './auth.mjs';
import { createControl } from './control.mjs';
import { handBackLinkOf } from './handBackPage.mjs';

// The client the front end ships, so the routes are checked against the
// requests it really makes.
const { createAuthClient } = await import(
  new URL('../../web/node_modules/better-auth/dist/client/index.mjs', import.meta.url)
);
const { oneTimeTokenClient } = await import(
  new URL('../../web/node_modules/better-auth/dist/client/plugins/index.mjs', import.meta.url)
);

const PAGE_ORIGIN = 'http://localhost:5173';
let server;
let origin;
let state;
let handle;

before(async () => {
  const onRequest = async (request, response, url) => {
    if (!(await handle(request, response, url))) {
      response.writeHead(418);
      response.end();
    }
  };
  server = edgeServer({ base: () => origin, onRequest });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
});

after(() => server.close());

beforeEach(() => {
  state = {};
  handle = authRoutes(state, () => origin);
});

const cookieOf = (response) => response.headers.get('set-cookie')?.split(';')[0] ?? '';

function call(path, { method = 'GET', body, headers = {} } = {}) {
  return fetch(origin + path, {
    method,
    redirect: 'manual',
    headers: { ...(body ? { 'Content-Type': 'application/json' } : {}), ...headers },
    body: body ? JSON.stringify(body) : undefined,
  });
}

// Follows the provider page to wherever it sends the browser, as the browser would.
async function visitProvider(url, cookie = '') {
  const response = await fetch(url, { redirect: 'manual', headers: { cookie } });
  assert.equal(response.status, 302);
  return { location: response.headers.get('location'), cookie: cookieOf(response) || cookie };
}

async function startSignIn(callbackURL, headers = {}) {
  const response = await call('/api/auth/sign-in/social', {
    method: 'POST',
    headers,
    body: { provider: 'discord', callbackURL, disableRedirect: true },
  });
  assert.equal(response.status, 200);
  return response.json();
}

describe('the desktop sign-in', () => {
  it('ends with a tolvo link whose one-time token gives a session, once', async () => {
    const start = await startSignIn(`${origin}/native/handoff?nonce=n-1`);
    assert.equal(start.redirect, false);
    const provider = await visitProvider(start.url);
    assert.equal(provider.location, `${origin}/native/handoff?nonce=n-1`);

    const handoff = await fetch(provider.location, {
      redirect: 'manual',
      headers: { cookie: provider.cookie },
    });
    assert.equal(handoff.status, 200);
    const page = await handoff.text();
    const link = new URL(handBackLinkOf(page));
    assert.equal(`${link.protocol}//${link.host}`, 'tolvo://auth');
    assert.equal(link.searchParams.get('nonce'), 'n-1');
    // The page shows the link as text too, whole, for the member to paste into the program.
    const shown = /<code id="hand-back-text">([^<]*)<\/code>/.exec(page)[1].replaceAll('&#38;', '&');
    assert.equal(shown, link.href);

    const verify = await call('/api/auth/one-time-token/verify', {
      method: 'POST',
      body: { token: link.searchParams.get('token') },
    });
    const { session, user } = await verify.json();
    assert.equal(user.name, 'Test Member');
    const current = await call('/api/auth/get-session', {
      headers: { authorization: `Bearer ${session.token}` },
    });
    assert.equal((await current.json()).user.id, user.id);

    const again = await call('/api/auth/one-time-token/verify', {
      method: 'POST',
      body: { token: link.searchParams.get('token') },
    });
    assert.deepEqual([again.status, (await again.json()).code], [400, 'INVALID_TOKEN']);
  });

  const failures = [
    ['the provider refuses', 'access_denied', true, 'access_denied'],
    ['the browser holds no session', null, false, 'login_failed'],
  ];
  for (const [name, providerError, throughProvider, expected] of failures) {
    it(`hands back the error when ${name}`, async () => {
      authStateOf(state).providerError = providerError;
      let location = `${origin}/native/handoff?nonce=n-2`;
      if (throughProvider) location = (await visitProvider((await startSignIn(location)).url)).location;
      const handoff = await fetch(location, { redirect: 'manual' });
      const link = new URL(handBackLinkOf(await handoff.text()));
      assert.deepEqual(
        [
          link.host,
          link.searchParams.get('nonce'),
          link.searchParams.get('error'),
          link.searchParams.get('token'),
        ],
        ['auth', 'n-2', expected, null],
      );
    });
  }

  it('refuses a callback to a foreign site', async () => {
    const response = await call('/api/auth/sign-in/social', {
      method: 'POST',
      body: { provider: 'discord', callbackURL: 'https://elsewhere.test/' },
    });
    assert.equal(response.status, 403);
  });
});

describe('the browser sign-in', () => {
  it('returns to the page with a session cookie, and answers the page with its credentials', async () => {
    const start = await startSignIn(`${PAGE_ORIGIN}/`, { origin: PAGE_ORIGIN });
    assert.equal(start.redirect, false);
    const provider = await visitProvider(start.url);
    assert.equal(provider.location, `${PAGE_ORIGIN}/`);
    const current = await call('/api/auth/get-session', {
      headers: { cookie: provider.cookie, origin: PAGE_ORIGIN },
    });
    assert.equal(current.headers.get('access-control-allow-origin'), PAGE_ORIGIN);
    assert.equal(current.headers.get('access-control-allow-credentials'), 'true');
    assert.equal((await current.json()).user.name, 'Test Member');

    const out = await call('/api/auth/sign-out', { method: 'POST', headers: { cookie: provider.cookie } });
    assert.match(out.headers.get('set-cookie'), /Max-Age=0/);
    const signedOut = await call('/api/auth/get-session', { headers: { cookie: provider.cookie } });
    assert.equal(await signedOut.json(), null);
  });

  it('answers the preflight of a loopback page and gives other sites no access', async () => {
    const preflight = await call('/api/auth/get-session', {
      method: 'OPTIONS',
      headers: { origin: PAGE_ORIGIN, 'access-control-request-headers': 'authorization, sentry-trace' },
    });
    assert.equal(preflight.status, 204);
    assert.equal(preflight.headers.get('access-control-allow-origin'), PAGE_ORIGIN);
    assert.match(preflight.headers.get('access-control-allow-headers'), /Authorization.*sentry-trace/);
    const foreign = await call('/api/auth/get-session', { headers: { origin: 'https://elsewhere.test' } });
    assert.equal(foreign.headers.get('access-control-allow-origin'), null);
  });
});

describe('linking accounts', () => {
  const asMember = (token) => ({ authorization: `Bearer ${token}` });

  async function link(token) {
    const response = await call('/api/auth/link-social', {
      method: 'POST',
      headers: asMember(token),
      body: {
        provider: 'roblox',
        callbackURL: `${origin}/native/done`,
        errorCallbackURL: `${origin}/native/done`,
        disableRedirect: true,
      },
    });
    const provider = await visitProvider((await response.json()).url);
    const done = await fetch(provider.location, { redirect: 'manual' });
    return new URL(handBackLinkOf(await done.text()));
  }

  it('adds the account, ends with a link-done link, and keeps the last account', async () => {
    const token = signInAs(state);
    const done = await link(token);
    assert.equal(done.href, 'tolvo://link-done');
    const accounts = await (await call('/api/auth/list-accounts', { headers: asMember(token) })).json();
    assert.deepEqual(accounts.map((a) => a.providerId).sort(), ['discord', 'roblox']);

    const unlink = (account) =>
      call('/api/auth/unlink-account', {
        method: 'POST',
        headers: asMember(token),
        body: { accountId: account.id },
      });
    assert.equal((await unlink(accounts.find((a) => a.providerId === 'roblox'))).status, 200);
    const last = await unlink(accounts.find((a) => a.providerId === 'discord'));
    assert.deepEqual([last.status, (await last.json()).code], [400, 'FAILED_TO_UNLINK_LAST_ACCOUNT']);
  });

  it("reports an account that belongs to another member through the link's error", async () => {
    signInAs(state, 'roblox');
    const other = signInAs(state, 'discord', { accountId: 'd-2', name: 'Other', email: null, image: null });
    const done = await link(other);
    assert.equal(done.searchParams.get('error'), 'account_already_linked_to_different_user');
  });

  it("lists a test member's Discord and Roblox accounts, or Discord alone when Roblox is left out", async () => {
    const control = createControl(state);
    for (const [member, providers] of [
      [{ id: 'linked', name: 'Linked' }, ['discord', 'roblox']],
      [{ id: 'unlinked', name: 'Unlinked', robloxLinked: false }, ['discord']],
    ]) {
      const token = control.addMember(member);
      const accounts = await (await call('/api/auth/list-accounts', { headers: asMember(token) })).json();
      assert.deepEqual(accounts.map((a) => a.providerId).sort(), providers, member.id);
    }
  });

  it('needs a session', async () => {
    const response = await call('/api/auth/list-accounts');
    assert.equal(response.status, 401);
  });
});

describe('refreshing the Discord picture', () => {
  it('answers the new picture to a member and a reason to anyone else', async () => {
    const token = signInAs(state);
    const refreshed = await call('/api/auth/refresh-discord', {
      method: 'POST',
      headers: { authorization: `Bearer ${token}` },
    });
    assert.match((await refreshed.json()).image, /^data:image\/png;base64,/);
    const anonymous = await call('/api/auth/refresh-discord', { method: 'POST' });
    assert.deepEqual([anonymous.status, await anonymous.json()], [401, { error: 'Unauthorized' }]);
  });
});

it('leaves every other path to the rest of the service', async () => {
  assert.equal((await call('/api/channels')).status, 418);
  assert.equal((await call('/native/other')).status, 418);
});

it("serves the front end's sign-in client from start to sign-out", async () => {
  let bearer = '';
  const client = createAuthClient({
    baseURL: origin,
    fetchOptions: { auth: { type: 'Bearer', token: () => bearer } },
    plugins: [oneTimeTokenClient()],
  });
  const start = await client.signIn.social({
    provider: 'discord',
    callbackURL: `${origin}/native/handoff?nonce=n-3`,
    disableRedirect: true,
  });
  const provider = await visitProvider(start.data.url);
  const handoff = await fetch(provider.location, {
    redirect: 'manual',
    headers: { cookie: provider.cookie },
  });
  const oneTime = new URL(handBackLinkOf(await handoff.text())).searchParams.get('token');

  const verified = await client.oneTimeToken.verify({ token: oneTime });
  bearer = verified.data.session.token;
  assert.equal((await client.getSession()).data.user.name, 'Test Member');
  const linked = await client.linkSocial({
    provider: 'roblox',
    callbackURL: `${origin}/native/done`,
    disableRedirect: true,
  });
  await visitProvider(linked.data.url);
  const accounts = (await client.listAccounts()).data;
  assert.equal(accounts.length, 2);
  const unlinked = await client.unlinkAccount({
    accountId: accounts.find((a) => a.providerId === 'roblox').id,
  });
  assert.deepEqual(unlinked.data, { status: true });
  await client.signOut();
  assert.equal((await client.getSession()).data, null);
});
