// The fake community service's sign-in routes: what the better-auth client of
// the front end calls under "/api/auth", a fake provider page in place of
// Discord and Roblox, and the pages that end a desktop sign-in or account link
// with a "tolvo:" link. Everything lives in `state.auth`, so a test can script
// the provider and look at sessions, tokens and accounts.
import { randomBytes, randomUUID } from 'node:crypto';
import { escapeHtml, handBackPage } from './handBackPage.mjs';
import { BadBody, corsHeaders, isTrustedOrigin, readJson } from './http.mjs';

export const SESSION_COOKIE = 'better-auth.session_token';

const SESSION_MS = 7 * 24 * 60 * 60 * 1000;
const ONE_TIME_TOKEN_MS = 3 * 60 * 1000;
const PROVIDERS = ['discord', 'roblox'];
// Every member picture is this 2×2 PNG, inline, so a page never reaches for a
// host the test machine cannot resolve.
const AVATAR =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAACXBIWXMAAAABAAAAAQBPJcTWAAAAEElEQVR4nGMIS/4IRAwQCgAsOgap4qSSPQAAAABJRU5ErkJggg==';

const defaultProfiles = () => ({
  discord: {
    accountId: '100000000000000001',
    name: 'Test Member',
    email: 'member@corvane.test',
    image: AVATAR,
  },
  roblox: { accountId: '2000001', name: 'TestRobloxian', email: null, image: null },
});

/**
 * The sign-in part of the shared state, made on first use. Tests may set
 * `providerProfiles[provider]` (who the provider signs in) and `providerError`
 * (the next provider visit fails with that error, once). With `providerChoices`
 * (Discord profiles) the provider page lists them for the visitor to pick who
 * signs in; `onSignInStart` hears the address of each sign-in's provider page.
 */
export function authStateOf(state) {
  state.auth ??= {
    users: new Map(),
    accounts: [],
    sessions: new Map(),
    oneTimeTokens: new Map(),
    flows: new Map(),
    providerProfiles: defaultProfiles(),
    providerError: null,
    providerChoices: [],
    onSignInStart: null,
  };
  return state.auth;
}

/** Forgets every user, account, session and unfinished flow; the routes keep working on the same state. */
export function resetAuthState(state) {
  const auth = authStateOf(state);
  for (const map of [auth.users, auth.sessions, auth.oneTimeTokens, auth.flows]) map.clear();
  auth.accounts.length = 0;
  auth.providerProfiles = defaultProfiles();
  auth.providerError = null;
  auth.providerChoices = [];
}

const token = () => randomBytes(24).toString('base64url');
const iso = (ms) => new Date(ms).toISOString();

function findOrCreateUser(auth, provider, profile) {
  const account = auth.accounts.find((a) => a.providerId === provider && a.accountId === profile.accountId);
  if (account) return auth.users.get(account.userId);
  const now = iso(Date.now());
  const user = {
    id: randomUUID(),
    name: profile.name,
    email: profile.email,
    emailVerified: Boolean(profile.email),
    image: profile.image,
    role: 'user',
    banned: false,
    createdAt: now,
    updatedAt: now,
  };
  auth.users.set(user.id, user);
  addAccount(auth, user.id, provider, profile.accountId);
  return user;
}

export function addAccount(auth, userId, provider, accountId) {
  const now = iso(Date.now());
  auth.accounts.push({
    id: randomUUID(),
    userId,
    providerId: provider,
    accountId,
    scopes: [],
    createdAt: now,
    updatedAt: now,
  });
}

/**
 * Starts a session for a user, as a finished provider sign-in does, with the `userAgent` and `ipAddress` it
 * signed in with when known; answers its token.
 */
export function createSession(state, userId, sessionToken = token(), { userAgent, ipAddress } = {}) {
  const auth = authStateOf(state);
  const now = Date.now();
  const session = {
    id: randomUUID(),
    token: sessionToken,
    userId,
    expiresAt: iso(now + SESSION_MS),
    createdAt: iso(now),
    updatedAt: iso(now),
    userAgent,
    ipAddress,
  };
  auth.sessions.set(session.token, session);
  return session.token;
}

/** Signs a member in without the browser round trip; answers the session token. */
export function signInAs(
  state,
  provider = 'discord',
  profile = authStateOf(state).providerProfiles[provider],
  details = {},
) {
  const user = findOrCreateUser(authStateOf(state), provider, profile);
  return createSession(state, user.id, undefined, details);
}

function cookieToken(request) {
  for (const part of (request.headers.cookie ?? '').split(';')) {
    const [name, ...value] = part.trim().split('=');
    if (name === SESSION_COOKIE) return decodeURIComponent(value.join('='));
  }
  return null;
}

function bearerToken(request) {
  const match = /^Bearer\s+(\S+)$/i.exec(request.headers.authorization ?? '');
  return match ? match[1] : null;
}

/** The live session of a token with its user, or null. */
export function sessionByToken(state, candidate) {
  const auth = authStateOf(state);
  const session = candidate && auth.sessions.get(candidate);
  if (!session) return null;
  if (Date.parse(session.expiresAt) <= Date.now()) {
    auth.sessions.delete(session.token);
    return null;
  }
  const user = auth.users.get(session.userId);
  return user ? { session, user } : null;
}

/** The session a request carries (bearer first, then the cookie) with its user, or null. */
export function sessionOf(state, request) {
  for (const candidate of [bearerToken(request), cookieToken(request)]) {
    const found = sessionByToken(state, candidate);
    if (found) return found;
  }
  return null;
}

// A callback must lead back to a trusted origin: the provider page would
// otherwise redirect a fresh session cookie's owner anywhere.
function isTrustedCallback(address, serviceOrigin) {
  if (typeof address !== 'string') return false;
  try {
    return isTrustedOrigin(new URL(address, serviceOrigin).origin, serviceOrigin);
  } catch {
    return false;
  }
}

function sessionCookie(value, maxAgeSeconds) {
  return `${SESSION_COOKIE}=${encodeURIComponent(value)}; Path=/; HttpOnly; SameSite=Lax; Max-Age=${maxAgeSeconds}`;
}

function withQuery(address, serviceOrigin, query) {
  const url = new URL(address, serviceOrigin);
  for (const [name, value] of Object.entries(query))
    if (value !== null && value !== undefined) url.searchParams.set(name, value);
  return url.toString();
}

/** The provider page that lists the members one may sign in as, each a link back to it naming the member. */
function choicePage(response, url, choices) {
  const rows = choices.map((profile, index) => {
    const pick = new URL(url);
    pick.searchParams.set('as', profile.accountId);
    const avatar = profile.image ? `<img src="${escapeHtml(profile.image)}" alt="" width="32" height="32">` : '';
    const note = index === 0 ? ' <small>(propietaria: abre todas las páginas)</small>' : '';
    return `<li><a data-member="${escapeHtml(profile.accountId)}" href="${escapeHtml(pick.toString())}">${avatar}<span>${escapeHtml(profile.name)}${note}</span></a></li>`;
  });
  const page = `<!doctype html><html lang="es"><meta charset="utf-8"><title>Iniciar sesión · servicio de prueba</title>
<style>body{font:16px system-ui,sans-serif;background:#1e1f22;color:#eee;max-width:32rem;margin:3rem auto;padding:0 1rem}
ul{list-style:none;padding:0}li a{display:flex;gap:.75rem;align-items:center;padding:.5rem .75rem;margin:.25rem 0;border-radius:.5rem;background:#2b2d31;color:#eee;text-decoration:none}
li a:hover{background:#404249}img{border-radius:50%}small{color:#aaa}</style>
<h1>¿Con quién entras?</h1><p>Servicio de prueba de Corvane: elige un miembro de la comunidad de demostración.</p>
<ul>${rows.join('')}</ul></html>`;
  response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
  response.end(page);
  return true;
}

/**
 * The sign-in routes for one service at `origin` (the text, or a function
 * that answers it, for a service that learns its port only once listening).
 * The answer handles a Node `http` request and resolves true when the
 * request was one of its routes.
 */
export function authRoutes(state, origin) {
  const auth = authStateOf(state);
  const originNow = typeof origin === 'function' ? origin : () => origin;

  // `url` is the request's address, read by the server's edge.
  return async function handleAuthRequest(request, response, url) {
    const serviceOrigin = originNow();
    const path = url.pathname;
    const isApi = path.startsWith('/api/auth/');
    const isPage = path === '/native/handoff' || path === '/native/done' || path.startsWith('/fake-provider/');
    if (!isApi && !isPage) return false;
    const cors = corsHeaders(request, serviceOrigin);

    const json = (status, body, headers = {}) => {
      response.writeHead(status, { 'Content-Type': 'application/json', ...cors, ...headers });
      response.end(JSON.stringify(body));
      return true;
    };
    const failure = (status, code, message) => json(status, { code, message });
    const redirect = (location, headers = {}) => {
      response.writeHead(302, { Location: location, ...headers });
      response.end();
      return true;
    };
    // A browser shows nothing of a redirect to a "tolvo:" link: the hand-back is a page.
    const handBack = (link) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
      response.end(handBackPage(link));
      return true;
    };

    if (request.method === 'OPTIONS' && isApi) {
      response.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
        // Trace headers come with every call while error reports are on.
        'Access-Control-Allow-Headers': 'Content-Type, Authorization, sentry-trace, baggage',
        'Access-Control-Max-Age': '600',
      });
      response.end();
      return true;
    }

    let body = {};
    if (request.method === 'POST') {
      try {
        body = (await readJson(request)) ?? {};
      } catch (error) {
        if (error instanceof BadBody) return failure(400, 'INVALID_JSON', error.message);
        throw error;
      }
    }
    const route = `${request.method} ${path}`;
    const current = sessionOf(state, request);
    const needsSession = ['POST /api/auth/link-social', 'GET /api/auth/list-accounts', 'POST /api/auth/unlink-account'];
    if (needsSession.includes(route) && !current) return failure(401, 'UNAUTHORIZED', 'Unauthorized');

    switch (route) {
      case 'GET /api/auth/get-session':
        return json(200, current);

      case 'POST /api/auth/sign-out': {
        if (current) auth.sessions.delete(current.session.token);
        return json(200, { success: true }, { 'Set-Cookie': sessionCookie('', 0) });
      }

      case 'POST /api/auth/sign-in/social':
      case 'POST /api/auth/link-social': {
        const kind = route.endsWith('link-social') ? 'link' : 'sign-in';
        if (!PROVIDERS.includes(body.provider)) return failure(404, 'PROVIDER_NOT_FOUND', 'Provider not found');
        const callbackURL = body.callbackURL ?? '/';
        const errorCallbackURL = body.errorCallbackURL ?? callbackURL;
        if (!isTrustedCallback(callbackURL, serviceOrigin) || !isTrustedCallback(errorCallbackURL, serviceOrigin)) {
          return failure(403, 'INVALID_CALLBACK_URL', 'Invalid callbackURL');
        }
        const flowId = token();
        auth.flows.set(flowId, {
          kind,
          provider: body.provider,
          callbackURL,
          errorCallbackURL,
          userId: current?.user.id,
        });
        const providerPage = withQuery(`/fake-provider/${body.provider}/authorize`, serviceOrigin, {
          state: flowId,
        });
        if (kind === 'sign-in') auth.onSignInStart?.(providerPage);
        return json(200, { url: providerPage, redirect: !body.disableRedirect });
      }

      case 'POST /api/auth/one-time-token/verify': {
        const entry = typeof body.token === 'string' ? auth.oneTimeTokens.get(body.token) : undefined;
        if (entry) auth.oneTimeTokens.delete(body.token);
        if (!entry || entry.expiresAt <= Date.now()) return failure(400, 'INVALID_TOKEN', 'Invalid token');
        const session = auth.sessions.get(entry.sessionToken);
        const user = session && auth.users.get(session.userId);
        if (!user) return failure(400, 'SESSION_NOT_FOUND', 'Session not found');
        return json(200, { session, user }, { 'Set-Cookie': sessionCookie(session.token, SESSION_MS / 1000) });
      }

      case 'GET /api/auth/list-accounts':
        return json(
          200,
          auth.accounts.filter((a) => a.userId === current.user.id),
        );

      case 'POST /api/auth/unlink-account': {
        const own = auth.accounts.filter((a) => a.userId === current.user.id);
        if (own.length === 1)
          return failure(400, 'FAILED_TO_UNLINK_LAST_ACCOUNT', "You can't unlink your last account");
        const account = own.find((a) => a.id === body.accountId);
        if (!account) return failure(400, 'ACCOUNT_NOT_FOUND', 'Account not found');
        auth.accounts.splice(auth.accounts.indexOf(account), 1);
        return json(200, { status: true });
      }

      case 'POST /api/auth/refresh-discord': {
        if (!current) return json(401, { error: 'Unauthorized' });
        const discord = auth.accounts.find((a) => a.userId === current.user.id && a.providerId === 'discord');
        if (!discord) return json(400, { error: 'No Discord account linked' });
        current.user.image = AVATAR;
        current.user.updatedAt = iso(Date.now());
        return json(200, { image: current.user.image });
      }

      case 'GET /native/handoff': {
        const nonce = url.searchParams.get('nonce');
        const error = url.searchParams.get('error') ?? (current ? null : 'login_failed');
        if (error) return handBack(withQuery('tolvo://auth', serviceOrigin, { nonce, error }));
        const oneTime = token();
        auth.oneTimeTokens.set(oneTime, {
          sessionToken: current.session.token,
          expiresAt: Date.now() + ONE_TIME_TOKEN_MS,
        });
        return handBack(withQuery('tolvo://auth', serviceOrigin, { nonce, token: oneTime }));
      }

      case 'GET /native/done':
        return handBack(withQuery('tolvo://link-done', serviceOrigin, { error: url.searchParams.get('error') }));
    }

    const provider = /^\/fake-provider\/([^/]+)\/authorize$/.exec(path)?.[1];
    if (request.method === 'GET' && provider) {
      const flowId = url.searchParams.get('state');
      const flow = flowId && auth.flows.get(flowId);
      if (!flow || flow.provider !== provider) return failure(400, 'INVALID_STATE', 'Unknown sign-in attempt');
      const choices = provider === 'discord' && flow.kind === 'sign-in' ? auth.providerChoices : [];
      const chosen = url.searchParams.get('as');
      if (choices.length > 0 && chosen === null) return choicePage(response, url, choices);
      const choice = choices.find((profile) => profile.accountId === chosen);
      if (choices.length > 0 && !choice) return failure(400, 'UNKNOWN_MEMBER', 'Nobody of that name to sign in as');
      auth.flows.delete(flowId);
      if (auth.providerError) {
        const error = auth.providerError;
        auth.providerError = null;
        return redirect(withQuery(flow.errorCallbackURL, serviceOrigin, { error }));
      }
      const profile = choice ?? auth.providerProfiles[provider];
      if (flow.kind === 'link') {
        const taken = auth.accounts.find((a) => a.providerId === provider && a.accountId === profile.accountId);
        if (taken && taken.userId !== flow.userId) {
          return redirect(
            withQuery(flow.errorCallbackURL, serviceOrigin, {
              error: 'account_already_linked_to_different_user',
            }),
          );
        }
        if (!taken) addAccount(auth, flow.userId, provider, profile.accountId);
        return redirect(new URL(flow.callbackURL, serviceOrigin).toString());
      }
      const sessionToken = signInAs(state, provider, profile, {
        userAgent: request.headers['user-agent'],
        ipAddress: request.socket.remoteAddress,
      });
      return redirect(new URL(flow.callbackURL, serviceOrigin).toString(), {
        'Set-Cookie': sessionCookie(sessionToken, SESSION_MS / 1000),
      });
    }
    return failure(404, 'NOT_FOUND', 'Not found');
  };
}
