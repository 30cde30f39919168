// What a poll's card and form work out: the share of an option, whether a selection is the vote already
// given, the order of the list, the polls still waiting for this member, and the form's options.
import type { BetaPoll } from './betaRecords';

/** The option's share of the voters in whole percent; with several answers the shares may pass 100. */
export const pollPercent = (votes: number, voters: number) =>
  voters > 0 && votes > 0 ? Math.round((votes / voters) * 100) : 0;

export function sameSelection(a: readonly string[], b: readonly string[]): boolean {
  const left = new Set(a);
  const right = new Set(b);
  return left.size === right.size && [...left].every((id) => right.has(id));
}

/** Open polls first, closed ones after, each in the service's order. */
export const openFirst = (polls: readonly BetaPoll[]) => [
  ...polls.filter((poll) => !poll.closed),
  ...polls.filter((poll) => poll.closed),
];

/** The open polls this member has not voted in. */
export const unreadPollCount = (polls: readonly BetaPoll[]) =>
  polls.filter((poll) => !poll.closed && poll.myVotes.length === 0).length;

/** The option fields' texts that the poll gets: trimmed, empty ones left out, in order. */
export const pollOptionLabels = (fields: readonly string[]) =>
  fields.map((field) => field.trim()).filter((label) => label !== '');

/** A poll can be published with a question and at least two different options. */
export const isPollPublishable = (question: string, fields: readonly string[]) =>
  question.trim() !== '' && new Set(pollOptionLabels(fields)).size >= 2;

const dayMs = 86_400_000;

/** When a poll closes that closes `days` after `now`; no days, no date. */
export const pollClosesAt = (days: number, now: number) =>
  days > 0 ? new Date(now + days * dayMs).toISOString() : null;
