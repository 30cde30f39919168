// The beta programme: a member's status and application, the release channel of their installations and the
// beta Discord server offer; the owner's list of applications with approvals, rejections and deletions.
// Approving makes the member a tester (`betaMember`), rejecting or deleting ends that and puts them back on
// the stable channel. Each review is pushed to the member as "beta-update".
// A rejected member may apply again once `reapplyAt` has passed (429 before), one pending application at a
// time (409). The Discord link is a page of this service: opening it joins the member, as Discord's consent
// page would, and pushes "beta-update" {discord: "joined"}.
import { randomUUID } from 'node:crypto';
import { authStateOf } from '../auth.mjs';
import { sendToMember } from './chat.mjs';
import { meOf } from './roles.mjs';
import { bad, done, notFound } from './replies.mjs';

// How long a rejected member waits before applying again.
const reapplyDelayMs = 30 * 86_400_000;
const answerLists = {
  platform: ['windows', 'macos', 'both'],
  frequency: ['daily', 'several_weekly', 'weekly', 'rarely'],
  department: ['police', 'sheriff', 'fire', 'dot', 'civilian', 'dispatch', 'other'],
};

export const emptyBeta = () => ({
  // userId → the application as the owner lists it, with `reapplyAt`.
  applications: new Map(),
  // userId → "stable" or "beta".
  channels: new Map(),
  discord: { enabled: true, url: 'https://discord.test/channels/beta' },
  joined: new Set(),
  // one-time code of an opened Discord link → userId.
  links: new Map(),
});

const betaOf = (state) => (state.beta ??= emptyBeta());
const isText = (value) => typeof value === 'string';
const within = (value, min, max) => isText(value) && value.trim().length >= min && value.trim().length <= max;
const optionalText = (value, max) => value === undefined || value === null || within(value, 0, max);
const trimmedOrNull = (value) => (isText(value) && value.trim() !== '' ? value.trim() : null);

function statusOf(state, member) {
  const beta = betaOf(state);
  const application = beta.applications.get(member.id);
  return {
    member: meOf(state, member).betaMember === true,
    application: application
      ? {
          status: application.status,
          createdAt: application.createdAt,
          reapplyAt: application.reapplyAt,
          reason: application.reason,
        }
      : null,
    channel: beta.channels.get(member.id) ?? 'stable',
    discord: { ...beta.discord, joined: beta.joined.has(member.id) },
  };
}

/** The answers of an application body, or the 400 refusal naming the first one out of its limits. */
function readAnswers(body) {
  if (!within(body?.motivation, 20, 1000)) return { refusal: bad('motivation is not valid') };
  for (const [field, values] of Object.entries(answerLists)) {
    if (!values.includes(body[field])) return { refusal: bad(`${field} is not valid`) };
  }
  if (typeof body.reportedBugs !== 'boolean') return { refusal: bad('reportedBugs is not valid') };
  if (!optionalText(body.bugExample, 1000)) return { refusal: bad('bugExample is not valid') };
  if (!within(body.specs, 1, 200)) return { refusal: bad('specs is not valid') };
  if (!optionalText(body.extra, 1000)) return { refusal: bad('extra is not valid') };
  if (body.acceptRules !== true) return { refusal: bad('the rules were not accepted') };
  return {
    answers: {
      motivation: body.motivation.trim(),
      platform: body.platform,
      frequency: body.frequency,
      department: body.department,
      reportedBugs: body.reportedBugs,
      bugExample: body.reportedBugs ? trimmedOrNull(body.bugExample) : null,
      specs: body.specs.trim(),
      extra: trimmedOrNull(body.extra),
      appVersion: isText(body.appVersion) ? body.appVersion : null,
    },
  };
}

function setTester(state, userId, tester) {
  const user = authStateOf(state).users.get(userId);
  if (user) user.betaMember = tester;
  if (!tester) betaOf(state).channels.delete(userId);
}

const memberRoutes = [
  {
    method: 'GET',
    path: '/api/beta',
    signedIn: true,
    handle: ({ state, member }) => statusOf(state, member),
  },
  {
    method: 'POST',
    path: '/api/beta/apply',
    signedIn: true,
    handle: ({ state, member, body }) => {
      const beta = betaOf(state);
      const last = beta.applications.get(member.id);
      if (last?.status === 'pending' || meOf(state, member).betaMember) {
        return { status: 409, body: { code: 'already_applied' } };
      }
      if (last?.status === 'rejected' && Date.parse(last.reapplyAt) > Date.now()) {
        const retryIn = Math.ceil((Date.parse(last.reapplyAt) - Date.now()) / 1000);
        return { status: 429, body: { code: 'too_soon', retryIn } };
      }
      const read = readAnswers(body);
      if (read.refusal) return read.refusal;
      const application = {
        userId: member.id,
        userName: member.name ?? null,
        userImage: member.image ?? null,
        status: 'pending',
        createdAt: new Date().toISOString(),
        reviewedAt: null,
        reapplyAt: null,
        reason: null,
        ...read.answers,
      };
      beta.applications.set(member.id, application);
      return { application: statusOf(state, member).application };
    },
  },
  {
    method: 'PUT',
    path: '/api/beta/channel',
    signedIn: true,
    handle: ({ state, member, body }) => {
      if (body?.channel !== 'stable' && body?.channel !== 'beta') return bad('channel is not valid');
      if (body.channel === 'beta' && !meOf(state, member).betaMember) {
        return { status: 403, body: { code: 'forbidden' } };
      }
      betaOf(state).channels.set(member.id, body.channel);
      return done;
    },
  },
  {
    method: 'POST',
    path: '/api/beta/discord/link',
    betaMember: true,
    handle: ({ state, member, request }) => {
      const code = randomUUID();
      betaOf(state).links.set(code, member.id);
      return { url: `http://${request.headers.host}/beta/discord/authorize?code=${code}` };
    },
  },
  {
    method: 'GET',
    path: '/beta/discord/authorize',
    handle: ({ state, url }) => {
      const links = betaOf(state).links;
      const userId = links.get(url.searchParams.get('code') ?? '');
      if (userId === undefined) return notFound;
      links.delete(url.searchParams.get('code'));
      betaOf(state).joined.add(userId);
      sendToMember(state, userId, { t: 'beta-update', discord: 'joined' });
      return { status: 200, bytes: Buffer.from('You joined the beta Discord server.'), type: 'text/plain' };
    },
  },
];

// Newest first.
const listOrder = (a, b) => b.createdAt.localeCompare(a.createdAt);

const adminRoutes = [
  {
    method: 'GET',
    path: '/api/admin/beta',
    owner: true,
    handle: ({ state }) => ({ applications: [...betaOf(state).applications.values()].sort(listOrder) }),
  },
  {
    method: 'PUT',
    path: '/api/admin/beta/:userId',
    owner: true,
    handle: ({ state, params, body }) => {
      const beta = betaOf(state);
      const application = beta.applications.get(params.userId);
      if (!application) return notFound;
      if (body?.status !== 'approved' && body?.status !== 'rejected') return bad('status is not valid');
      if (!(body.reason === null || body.reason === undefined || within(body.reason, 0, 500))) {
        return bad('reason is not valid');
      }
      const now = Date.now();
      const approved = body.status === 'approved';
      Object.assign(application, {
        status: body.status,
        reviewedAt: new Date(now).toISOString(),
        reason: approved ? null : trimmedOrNull(body.reason),
        reapplyAt: approved ? null : new Date(now + reapplyDelayMs).toISOString(),
      });
      setTester(state, params.userId, approved);
      sendToMember(state, params.userId, { t: 'beta-update', status: body.status });
      return { application };
    },
  },
  {
    method: 'DELETE',
    path: '/api/admin/beta/:userId',
    owner: true,
    handle: ({ state, params }) => {
      if (!betaOf(state).applications.delete(params.userId)) return notFound;
      setTester(state, params.userId, false);
      return done;
    },
  },
];

export const routes = [...memberRoutes, ...adminRoutes];

export function betaControl(state) {
  return {
    /** The owner's list: every application, newest first. */
    betaApplications() {
      return [...betaOf(state).applications.values()].sort(listOrder);
    },
    /** Puts an application in place for `userId` as the owner lists it; missing fields get plain answers. */
    setBetaApplication(userId, fields) {
      const user = authStateOf(state).users.get(userId);
      betaOf(state).applications.set(userId, {
        userId,
        userName: user?.name ?? null,
        userImage: user?.image ?? null,
        status: 'pending',
        createdAt: new Date().toISOString(),
        reviewedAt: null,
        reapplyAt: null,
        reason: null,
        appVersion: null,
        motivation: 'I report every bug I find, with steps.',
        platform: 'windows',
        frequency: 'daily',
        department: 'police',
        reportedBugs: false,
        bugExample: null,
        specs: 'Ryzen 5, Windows 11',
        extra: null,
        ...fields,
      });
    },
    /** The Discord offer every member is shown: { enabled, url }. */
    setBetaDiscord(fields) {
      Object.assign(betaOf(state).discord, fields);
    },
  };
}
