// The beta programme's board and polls, open to its members only. Authors edit their own posts; authors and
// owners delete posts and comments; owners pin and close topics and create, close, reopen and delete polls.
// Posts and comments wait out a cooldown per member (429 with `retryIn`), a closed topic takes comments only
// from owners and a closed poll takes no votes (409). A member sees a poll's counts only once they voted.
// Every change is pushed to the programme's members as "beta-board".
import { authStateOf } from '../auth.mjs';
import { sendToMember } from './chat.mjs';
import { meOf } from './roles.mjs';
import { bad, done, notFound } from './replies.mjs';

const listBodyLength = 280;
const forbidden = { status: 403, body: { code: 'forbidden' } };
const closed = { status: 409, body: { code: 'closed' } };

export const emptyBetaBoard = () => ({
  posts: [],
  comments: [],
  // { id, question, description, multiple, closed, closesAt, options: [{ id, label }], votes: Map userId → ids }
  polls: [],
  made: 0,
  cooldownMs: 0,
  // userId → when the member last posted or commented (ms).
  lastPostAt: new Map(),
});

const boardOf = (state) => (state.betaBoard ??= emptyBetaBoard());
const nextId = (state, prefix) => `${prefix}-${++boardOf(state).made}`;
const isOwner = (state, member) => meOf(state, member).bypass === true;
const isText = (value) => typeof value === 'string';
const trimmedLength = (value, min, max) =>
  isText(value) && value.trim().length >= min && value.trim().length <= max;
const appVersionOf = (body) => (isText(body?.appVersion) ? body.appVersion : null);

function authorOf(state, userId) {
  const user = authStateOf(state).users.get(userId);
  return { name: user?.name ?? '?', image: user?.image ?? null };
}

function tellMembers(state, message) {
  for (const user of authStateOf(state).users.values()) {
    if (meOf(state, user).betaMember) sendToMember(state, user.id, { t: 'beta-board', ...message });
  }
}

/** Null when the member may post now, else the 429 answer with the seconds left. */
function cooldownRefusal(state, member) {
  const board = boardOf(state);
  const last = board.lastPostAt.get(member.id);
  const left = last === undefined ? 0 : last + board.cooldownMs - Date.now();
  if (left <= 0) return null;
  return { status: 429, body: { code: 'cooldown', retryIn: Math.ceil(left / 1000) } };
}

const commentsOf = (state, postId) => boardOf(state).comments.filter((comment) => comment.postId === postId);

function postView(state, post, member, inList) {
  const shortened = inList && post.body.length > listBodyLength;
  const { authorId, ...fields } = post;
  return {
    ...fields,
    body: shortened ? post.body.slice(0, listBodyLength) : post.body,
    truncated: shortened,
    mine: authorId === member.id,
    author: authorOf(state, authorId),
    ...(inList ? { comments: commentsOf(state, post.id).length } : {}),
  };
}

function commentView(state, comment, member) {
  const { authorId, postId, ...fields } = comment;
  return { ...fields, mine: authorId === member.id, author: authorOf(state, authorId) };
}

// Pinned posts first, then the newest.
const listOrder = (a, b) => Number(b.pinned) - Number(a.pinned) || b.createdAt.localeCompare(a.createdAt);

const postOf = (state, id) => boardOf(state).posts.find((post) => post.id === id);
const pollOf = (state, id) => boardOf(state).polls.find((poll) => poll.id === id);

function isPollClosed(poll) {
  return poll.closed || (poll.closesAt !== null && Date.parse(poll.closesAt) <= Date.now());
}

function pollView(poll, member) {
  const mine = poll.votes.get(member.id) ?? [];
  const shown = mine.length > 0;
  const { votes, ...fields } = poll;
  const count = (optionId) => [...votes.values()].filter((ids) => ids.includes(optionId)).length;
  return {
    ...fields,
    closed: isPollClosed(poll),
    options: poll.options.map((option) => ({ ...option, votes: shown ? count(option.id) : 0 })),
    voters: shown ? votes.size : null,
    myVotes: mine,
  };
}

function readPost(body, owner) {
  if (!trimmedLength(body?.title, 3, 120)) return { refusal: bad('title must hold 3 to 120 characters') };
  if (!trimmedLength(body?.body, 10, 4000)) return { refusal: bad('body must hold 10 to 4000 characters') };
  const kind = owner && body.kind === 'announcement' ? 'announcement' : 'discussion';
  return { title: body.title.trim(), body: body.body.trim(), kind };
}

function readPoll(body) {
  if (!trimmedLength(body?.question, 1, 200))
    return { refusal: bad('question must hold 1 to 200 characters') };
  const description = body.description ?? null;
  if (description !== null && !(isText(description) && description.length <= 1000))
    return { refusal: bad('description is not valid') };
  const labels = Array.isArray(body.options) ? body.options : [];
  if (labels.length < 2 || labels.length > 10 || !labels.every((label) => trimmedLength(label, 1, 100)))
    return { refusal: bad('options must be 2 to 10 texts of at most 100 characters') };
  if (new Set(labels.map((label) => label.trim())).size < 2)
    return { refusal: bad('options must hold two different texts') };
  const closesAt = body.closesAt ?? null;
  if (closesAt !== null && Number.isNaN(Date.parse(closesAt))) return { refusal: bad('closesAt is no date') };
  return {
    question: body.question.trim(),
    description: description?.trim() || null,
    multiple: body.multiple === true,
    labels: labels.map((label) => label.trim()),
    closesAt,
  };
}

const postRoutes = [
  {
    method: 'GET',
    path: '/api/beta/posts',
    betaMember: true,
    handle: ({ state, member }) => ({
      posts: [...boardOf(state).posts].sort(listOrder).map((post) => postView(state, post, member, true)),
    }),
  },
  {
    method: 'GET',
    path: '/api/beta/posts/:id',
    betaMember: true,
    handle: ({ state, member, params }) => {
      const post = postOf(state, params.id);
      if (!post) return notFound;
      return {
        post: postView(state, post, member, false),
        comments: commentsOf(state, post.id).map((comment) => commentView(state, comment, member)),
      };
    },
  },
  {
    method: 'POST',
    path: '/api/beta/posts',
    betaMember: true,
    handle: ({ state, member, body }) => {
      const read = readPost(body, isOwner(state, member));
      if (read.refusal) return read.refusal;
      const refusal = cooldownRefusal(state, member);
      if (refusal) return refusal;
      const now = new Date();
      const post = {
        id: nextId(state, 'post'),
        kind: read.kind,
        title: read.title,
        body: read.body,
        pinned: false,
        locked: false,
        authorId: member.id,
        createdAt: now.toISOString(),
        editedAt: null,
        appVersion: appVersionOf(body),
      };
      boardOf(state).posts.push(post);
      boardOf(state).lastPostAt.set(member.id, now.getTime());
      tellMembers(state, {
        what: 'posts',
        title: post.title,
        ...(post.kind === 'announcement' ? { toast: 'announcement' } : {}),
      });
      return { post: postView(state, post, member, false) };
    },
  },
  {
    method: 'PUT',
    path: '/api/beta/posts/:id',
    betaMember: true,
    handle: ({ state, member, params, body }) => {
      const post = postOf(state, params.id);
      if (!post) return notFound;
      const flags = ['pinned', 'locked'].filter((flag) => typeof body?.[flag] === 'boolean');
      if (flags.length > 0) {
        if (!isOwner(state, member)) return forbidden;
        for (const flag of flags) post[flag] = body[flag];
      } else {
        if (post.authorId !== member.id) return forbidden;
        const read = readPost({ ...body, kind: post.kind }, true);
        if (read.refusal) return read.refusal;
        const refusal = cooldownRefusal(state, member);
        if (refusal) return refusal;
        Object.assign(post, { title: read.title, body: read.body, editedAt: new Date().toISOString() });
      }
      tellMembers(state, { what: 'posts' });
      return { post: postView(state, post, member, false) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/beta/posts/:id',
    betaMember: true,
    handle: ({ state, member, params }) => {
      const post = postOf(state, params.id);
      if (!post) return notFound;
      if (post.authorId !== member.id && !isOwner(state, member)) return forbidden;
      const board = boardOf(state);
      board.posts = board.posts.filter((kept) => kept !== post);
      board.comments = board.comments.filter((comment) => comment.postId !== post.id);
      tellMembers(state, { what: 'posts' });
      return done;
    },
  },
  {
    method: 'POST',
    path: '/api/beta/posts/:id/comments',
    betaMember: true,
    handle: ({ state, member, params, body }) => {
      const post = postOf(state, params.id);
      if (!post) return notFound;
      if (!trimmedLength(body?.body, 1, 2000)) return bad('body must hold 1 to 2000 characters');
      if (post.locked && !isOwner(state, member)) return closed;
      const refusal = cooldownRefusal(state, member);
      if (refusal) return refusal;
      const now = new Date();
      const comment = {
        id: nextId(state, 'comment'),
        postId: post.id,
        body: body.body.trim(),
        authorId: member.id,
        createdAt: now.toISOString(),
        appVersion: appVersionOf(body),
      };
      boardOf(state).comments.push(comment);
      boardOf(state).lastPostAt.set(member.id, now.getTime());
      tellMembers(state, { what: 'posts' });
      return { comment: commentView(state, comment, member) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/beta/comments/:id',
    betaMember: true,
    handle: ({ state, member, params }) => {
      const board = boardOf(state);
      const comment = board.comments.find((kept) => kept.id === params.id);
      if (!comment) return notFound;
      if (comment.authorId !== member.id && !isOwner(state, member)) return forbidden;
      board.comments = board.comments.filter((kept) => kept !== comment);
      tellMembers(state, { what: 'posts' });
      return done;
    },
  },
];

const pollRoutes = [
  {
    method: 'GET',
    path: '/api/beta/polls',
    betaMember: true,
    handle: ({ state, member }) => ({
      polls: [...boardOf(state).polls].reverse().map((poll) => pollView(poll, member)),
    }),
  },
  {
    method: 'POST',
    path: '/api/beta/polls',
    owner: true,
    handle: ({ state, member, body }) => {
      const read = readPoll(body);
      if (read.refusal) return read.refusal;
      const id = nextId(state, 'poll');
      const poll = {
        id,
        question: read.question,
        description: read.description,
        multiple: read.multiple,
        closed: false,
        closesAt: read.closesAt,
        options: read.labels.map((label, at) => ({ id: `${id}-o${at + 1}`, label })),
        votes: new Map(),
      };
      boardOf(state).polls.push(poll);
      tellMembers(state, { what: 'polls', toast: 'poll', title: poll.question });
      return { poll: pollView(poll, member) };
    },
  },
  {
    method: 'PUT',
    path: '/api/beta/polls/:id/vote',
    betaMember: true,
    handle: ({ state, member, params, body }) => {
      const poll = pollOf(state, params.id);
      if (!poll) return notFound;
      if (isPollClosed(poll)) return closed;
      const ids = Array.isArray(body?.optionIds) ? [...new Set(body.optionIds)] : null;
      const known = new Set(poll.options.map((option) => option.id));
      if (!ids || !ids.every((id) => known.has(id))) return bad('optionIds must name options of the poll');
      if (!poll.multiple && ids.length > 1) return bad('this poll takes one answer');
      if (ids.length === 0) poll.votes.delete(member.id);
      else poll.votes.set(member.id, ids);
      tellMembers(state, { what: 'polls' });
      return { poll: pollView(poll, member) };
    },
  },
  {
    method: 'PUT',
    path: '/api/beta/polls/:id',
    owner: true,
    handle: ({ state, member, params, body }) => {
      const poll = pollOf(state, params.id);
      if (!poll) return notFound;
      if (typeof body?.closed !== 'boolean') return bad('closed must be true or false');
      poll.closed = body.closed;
      // Reopening a poll whose date has passed opens it for good.
      if (!body.closed && poll.closesAt !== null && Date.parse(poll.closesAt) <= Date.now())
        poll.closesAt = null;
      tellMembers(state, { what: 'polls' });
      return { poll: pollView(poll, member) };
    },
  },
  {
    method: 'DELETE',
    path: '/api/beta/polls/:id',
    owner: true,
    handle: ({ state, params }) => {
      const board = boardOf(state);
      if (!pollOf(state, params.id)) return notFound;
      board.polls = board.polls.filter((poll) => poll.id !== params.id);
      tellMembers(state, { what: 'polls' });
      return done;
    },
  },
];

const inboxRoute = {
  method: 'GET',
  path: '/api/beta/inbox',
  betaMember: true,
  handle: ({ state, member, url }) => {
    const since = Date.parse(url.searchParams.get('since') ?? '');
    const board = boardOf(state);
    const newer = (post) => Number.isNaN(since) || Date.parse(post.createdAt) > since;
    return {
      posts: board.posts.filter((post) => post.authorId !== member.id && newer(post)).length,
      polls: board.polls.filter((poll) => !isPollClosed(poll) && !poll.votes.has(member.id)).length,
    };
  },
};

export const routes = [...postRoutes, ...pollRoutes, inboxRoute];

export function betaBoardControl(state) {
  return {
    /** Makes each member wait `seconds` between posts and comments. */
    setBetaPostCooldown(seconds) {
      boardOf(state).cooldownMs = seconds * 1000;
    },
  };
}
