// The board's posts and comments and the polls as the page reads them from the service's records; a field
// of the wrong type reads as empty, so one odd record cannot break the page.
import type { ServiceRecord } from '../../foundation/api/request';

export interface BetaAuthor {
  name: string;
  image: string | null;
}

export interface BetaPost {
  id: string;
  kind: 'discussion' | 'announcement';
  title: string;
  body: string;
  truncated: boolean;
  pinned: boolean;
  locked: boolean;
  mine: boolean;
  author: BetaAuthor;
  createdAt: string;
  editedAt: string | null;
  appVersion: string | null;
  comments: number;
}

export interface BetaComment {
  id: string;
  body: string;
  mine: boolean;
  author: BetaAuthor;
  createdAt: string;
  appVersion: string | null;
}

export interface BetaPollOption {
  id: string;
  label: string;
  votes: number;
}

export interface BetaPoll {
  id: string;
  question: string;
  description: string | null;
  options: BetaPollOption[];
  multiple: boolean;
  closed: boolean;
  closesAt: string | null;
  voters: number | null;
  myVotes: string[];
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');
const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);
const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const id = (value: unknown) => (typeof value === 'string' || typeof value === 'number' ? String(value) : '');
const record = (value: unknown): ServiceRecord =>
  value !== null && typeof value === 'object' ? (value as ServiceRecord) : {};

function readAuthor(value: unknown): BetaAuthor {
  const author = record(value);
  return { name: text(author.name), image: textOrNull(author.image) };
}

export function readPost(value: unknown): BetaPost {
  const post = record(value);
  return {
    id: id(post.id),
    kind: post.kind === 'announcement' ? 'announcement' : 'discussion',
    title: text(post.title),
    body: text(post.body),
    truncated: post.truncated === true,
    pinned: post.pinned === true,
    locked: post.locked === true,
    mine: post.mine === true,
    author: readAuthor(post.author),
    createdAt: text(post.createdAt),
    editedAt: textOrNull(post.editedAt),
    appVersion: textOrNull(post.appVersion),
    comments: count(post.comments),
  };
}

export function readComment(value: unknown): BetaComment {
  const comment = record(value);
  return {
    id: id(comment.id),
    body: text(comment.body),
    mine: comment.mine === true,
    author: readAuthor(comment.author),
    createdAt: text(comment.createdAt),
    appVersion: textOrNull(comment.appVersion),
  };
}

export function readPoll(value: unknown): BetaPoll {
  const poll = record(value);
  const options = Array.isArray(poll.options) ? poll.options.map(record) : [];
  return {
    id: id(poll.id),
    question: text(poll.question),
    description: textOrNull(poll.description),
    options: options.map((option) => ({
      id: id(option.id),
      label: text(option.label),
      votes: count(option.votes),
    })),
    multiple: poll.multiple === true,
    closed: poll.closed === true,
    closesAt: textOrNull(poll.closesAt),
    voters: typeof poll.voters === 'number' && Number.isFinite(poll.voters) ? poll.voters : null,
    myVotes: Array.isArray(poll.myVotes) ? poll.myVotes.map(id) : [],
  };
}

export const readList = <T>(value: unknown, read: (item: unknown) => T): T[] =>
  Array.isArray(value) ? value.map(read) : [];
