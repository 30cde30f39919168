// Reads the composer's text as a slash command while it is typed: which command, the option values so far,
// the option the caret is filling (for hints and suggestions) and the first error, which is shown only when
// the member tries to run the command.
import type { TextKey } from '../../i18n/keys';
import type { Command, CommandOption, UserSource } from './commandTable';

/** A member or channel that an option may name. */
export interface Candidate {
  id: string;
  name: string;
  avatar?: string;
}

export interface CommandSources {
  users(source: UserSource): readonly Candidate[];
  /** The channels the member may move others to. */
  channels(): readonly Candidate[];
  /** The text suggestions of a named list. */
  texts(list: 'duty'): readonly string[];
}

export type OptionValue =
  | { type: 'user' | 'channel'; id: string; name: string }
  | { type: 'duration'; ms: number; text: string }
  | { type: 'number'; value: number }
  | { type: 'choice'; value: string }
  | { type: 'text'; value: string };

export interface ParseError {
  key: TextKey;
  params?: Record<string, string | number>;
}

export interface ParseResult {
  /** The partial command name while only the command token is typed. */
  nameQuery?: string;
  command: Command | null;
  values: Record<string, OptionValue>;
  /** The index of the option being typed; -1 for none. */
  active: number;
  partial: string;
  partialStart: number;
  error: ParseError | null;
}

const UNITS: Record<string, number> = { s: 1000, m: 60_000, h: 3_600_000, d: 86_400_000, w: 7 * 86_400_000 };
const DURATION = /^(\d{1,6})([smhdw])$/i;
const DIGITS = /^\d+$/;
const isBlank = (char: string | undefined) => char !== undefined && /\s/.test(char);
const firstWord = (text: string) => /^\S*/.exec(text)![0];

/** A duration token's length in ms, or null when it is no duration. */
export function durationMs(token: string): number | null {
  const match = DURATION.exec(token);
  return match ? Number(match[1]) * UNITS[match[2].toLowerCase()] : null;
}

export const findCommand = (commands: readonly Command[], name: string) =>
  commands.find((command) => command.name === name.toLowerCase()) ?? null;

/** The candidate with the longest name that begins `text` (any case) and is followed by a blank or the end. */
function longestMatch(candidates: readonly Candidate[], text: string): Candidate | null {
  const lower = text.toLowerCase();
  let best: Candidate | null = null;
  for (const candidate of candidates) {
    const name = candidate.name.toLowerCase();
    if (!name || !lower.startsWith(name)) continue;
    if (lower.length !== name.length && !isBlank(text[name.length])) continue;
    if (!best || name.length > best.name.length) best = candidate;
  }
  return best;
}

function candidatesOf(option: CommandOption, sources: CommandSources) {
  return option.type === 'channel' ? sources.channels() : sources.users(option.source ?? 'members');
}

export function parse(
  text: string,
  commands: readonly Command[],
  sources: CommandSources,
): ParseResult | null {
  if (!text.startsWith('/')) return null;
  const token = firstWord(text.slice(1));
  const result: ParseResult = {
    command: null,
    values: {},
    active: -1,
    partial: '',
    partialStart: 0,
    error: null,
  };
  const command = findCommand(commands, token);
  if (1 + token.length === text.length) {
    result.nameQuery = token;
    result.command = command;
    if (!command) result.error = { key: 'cmd.err.unknown', params: { name: token } };
    return result;
  }
  if (!command) {
    result.error = { key: 'cmd.err.unknown', params: { name: token } };
    return result;
  }
  result.command = command;

  let at = 1 + token.length;
  const fail = (error: ParseError) => {
    result.error ??= error;
  };
  const typing = (index: number, start: number, end: number) => {
    if (end < text.length || result.active !== -1) return;
    result.active = index;
    result.partial = text.slice(start, end);
    result.partialStart = start;
  };

  for (const [index, option] of command.options.entries()) {
    while (isBlank(text[at])) at += 1;
    if (at >= text.length) {
      if (isBlank(text[text.length - 1])) typing(index, text.length, text.length);
      if (option.required) fail({ key: 'cmd.err.missing', params: { option: option.name } });
      continue;
    }
    const rest = text.slice(at);
    const word = firstWord(rest);
    const end = at + word.length;

    if (option.type === 'user' || option.type === 'channel') {
      const marked = rest.startsWith(option.type === 'user' ? '@' : '#');
      const named = marked ? rest.slice(1) : rest;
      const candidates = candidatesOf(option, sources);
      const found = longestMatch(candidates, named);
      const errorKey = option.type === 'user' ? 'cmd.err.user' : 'cmd.err.channel';
      if (found) {
        const after = at + (marked ? 1 : 0) + found.name.length;
        result.values[option.name] = { type: option.type, id: found.id, name: found.name };
        typing(index, at, after);
        at = after;
        continue;
      }
      const lower = named.toLowerCase();
      if (candidates.some((candidate) => candidate.name.toLowerCase().startsWith(lower))) {
        typing(index, at, text.length);
        fail({ key: errorKey, params: { name: named } });
        return result;
      }
      if (!option.required && !marked) continue;
      typing(index, at, end);
      fail({ key: errorKey, params: { name: marked ? word.slice(1) : word } });
      return result;
    }

    if (option.type === 'text') {
      const value = rest.trim();
      typing(index, at, text.length);
      if (value) result.values[option.name] = { type: 'text', value };
      else if (option.required) fail({ key: 'cmd.err.missing', params: { option: option.name } });
      at = text.length;
      continue;
    }

    if (option.type === 'duration') {
      const ms = durationMs(word);
      if (ms === null && !option.required && !DIGITS.test(word)) continue;
      typing(index, at, end);
      if (ms === null) {
        fail({ key: 'cmd.err.duration', params: { value: word } });
        return result;
      }
      if (ms < (option.min ?? 0) || ms > (option.max ?? Infinity)) {
        fail({ key: 'cmd.err.durationRange' });
        return result;
      }
      result.values[option.name] = { type: 'duration', ms, text: word };
    } else if (option.type === 'number') {
      typing(index, at, end);
      const value = DIGITS.test(word) ? Number(word) : NaN;
      if (!(value >= (option.min ?? 0) && value <= (option.max ?? Infinity))) {
        fail({ key: 'cmd.err.number', params: { min: option.min ?? 0, max: option.max ?? '' } });
        return result;
      }
      result.values[option.name] = { type: 'number', value };
    } else {
      typing(index, at, end);
      const choices = option.choices ?? [];
      const lower = word.toLowerCase();
      const choice = choices.find((entry) => entry.toLowerCase() === lower);
      if (choice) {
        result.values[option.name] = { type: 'choice', value: choice };
      } else {
        const complete = end < text.length;
        if (option.required || complete || !choices.some((entry) => entry.toLowerCase().startsWith(lower))) {
          fail({ key: 'cmd.err.choice', params: { options: choices.join(', ') } });
        }
        return result;
      }
    }
    at = end;
  }

  while (isBlank(text[at])) at += 1;
  if (at < text.length) fail({ key: 'cmd.err.extra', params: { text: text.slice(at).trim() } });
  return result;
}
