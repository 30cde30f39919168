// The completion list under a slash command being typed: the commands while only the command token is typed,
// then names, duration presets, choices or text suggestions for the option the caret is filling.
import type { Command } from './commandTable';
import type { CommandSources, ParseResult } from './parseCommand';

export const SUGGESTION_LIMIT = 8;
const DURATION_PRESETS = ['60s', '5m', '10m', '1h', '1d', '1w'];

export interface Suggestion {
  label: string;
  sub?: string;
  avatar?: string;
  kind: 'command' | 'user' | 'channel' | 'value';
  /** Where the replaced text begins. */
  start: number;
  /** What replaces everything from `start`. */
  insert: string;
}

/** The items whose name holds `query` (any case): exact names first, then prefixes, then the rest, each in order. */
export function rankByName<T>(items: readonly T[], query: string, nameOf: (item: T) => string): T[] {
  const wanted = query.toLowerCase();
  const rank = (item: T) => {
    const name = nameOf(item).toLowerCase();
    if (name === wanted) return 0;
    if (name.startsWith(wanted)) return 1;
    return name.includes(wanted) ? 2 : -1;
  };
  const ranked = items.map((item, index) => ({ item, index, rank: rank(item) }));
  return ranked
    .filter((entry) => entry.rank >= 0)
    .sort((a, b) => a.rank - b.rank || a.index - b.index)
    .map((entry) => entry.item);
}

export function suggestions(
  parsed: ParseResult,
  commands: readonly Command[],
  sources: CommandSources,
  describe: (name: string) => string,
): Suggestion[] {
  if (parsed.nameQuery !== undefined) {
    return rankByName(commands, parsed.nameQuery, (command) => command.name)
      .slice(0, SUGGESTION_LIMIT)
      .map((command) => ({
        label: '/' + command.name,
        sub: describe(command.name),
        kind: 'command',
        start: 0,
        insert: '/' + command.name + ' ',
      }));
  }
  const option = parsed.command?.options[parsed.active];
  if (!option) return [];
  const start = parsed.partialStart;
  const typed = parsed.partial;
  const values = (texts: readonly string[], after = ' '): Suggestion[] =>
    texts.slice(0, SUGGESTION_LIMIT).map((label) => ({ label, kind: 'value', start, insert: label + after }));

  switch (option.type) {
    case 'user':
    case 'channel': {
      const kind = option.type;
      const mark = kind === 'user' ? '@' : '#';
      const query = typed.startsWith(mark) ? typed.slice(1) : typed;
      const candidates =
        option.type === 'user' ? sources.users(option.source ?? 'members') : sources.channels();
      return rankByName(candidates, query, (candidate) => candidate.name)
        .slice(0, SUGGESTION_LIMIT)
        .map((candidate) => ({
          label: candidate.name,
          ...(candidate.avatar ? { avatar: candidate.avatar } : {}),
          kind,
          start,
          insert: mark + candidate.name + ' ',
        }));
    }
    case 'duration':
      return values(DURATION_PRESETS.filter((preset) => preset.startsWith(typed) && preset !== typed));
    case 'choice': {
      const lower = typed.toLowerCase();
      return values((option.choices ?? []).filter((choice) => choice.startsWith(lower) && choice !== lower));
    }
    case 'text': {
      if (!option.suggest) return [];
      const lower = typed.trim().toLowerCase();
      return values(
        sources.texts(option.suggest).filter((entry) => entry.toLowerCase().includes(lower)),
        '',
      );
    }
    default:
      return [];
  }
}
