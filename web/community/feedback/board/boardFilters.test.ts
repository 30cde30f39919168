// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { readFeedbackReport } from '../feedbackReport';
import {
  boardOrder,
  countOf,
  groupByStatus,
  noFilters,
  reportFilter,
  type BoardFilters,
} from './boardFilters';

const report = (id: string, fields: Record<string, unknown> = {}) =>
  readFeedbackReport({
    id,
    kind: 'bug',
    title: null,
    message: 'Message of ' + id,
    category: null,
    priority: null,
    status: 'open',
    createdAt: '2026-12-01T10:00:00.000Z',
    authorName: 'Ana',
    ...fields,
  });

const reports = [
  report('cafe', { title: 'Café crashes', category: 'voice', priority: 'high' }),
  report('plain', { title: 'Cafe menu', kind: 'suggestion', category: 'ui', priority: 'normal' }),
  report('symbols', { message: 'Radio [50%] drops (again)\nsecond line', priority: 'low' }),
  report('author', { message: 'Nothing to see', authorName: 'Zoë Ångström', status: 'planned' }),
  report('done', { title: 'Fixed thing', status: 'done', category: 'voice' }),
];

const shown = (filters: Partial<BoardFilters>) =>
  reports.filter(reportFilter({ ...noFilters, ...filters })).map((each) => each.id);

describe('the board filters', () => {
  it.each<[string, Partial<BoardFilters>, string[]]>([
    ['nothing set', {}, ['cafe', 'plain', 'symbols', 'author', 'done']],
    ['the kind', { kind: 'suggestion' }, ['plain']],
    ['the category', { category: 'voice' }, ['cafe', 'done']],
    ['"normal" takes reports without a priority', { priority: 'normal' }, ['plain', 'author', 'done']],
    ['a search without accents', { search: 'cafe' }, ['cafe', 'plain']],
    ['a search with accents and capitals', { search: '  CAFÉ ' }, ['cafe', 'plain']],
    ['a search in the author name', { search: 'zoe angstrom' }, ['author']],
    ['symbols match literally', { search: '[50%] drops (' }, ['symbols']],
    ['a pattern is no pattern', { search: '.*' }, []],
    ['the first line of the message stands for a missing title', { search: 'second line' }, ['symbols']],
    ['filters together', { kind: 'bug', category: 'voice', search: 'fixed' }, ['done']],
  ])('%s', (_, filters, expected) => {
    expect(shown(filters)).toEqual(expected);
  });

  it('counts follow the filters, whichever way the search is written', () => {
    for (const search of ['cafe', 'CAFÉ', 'Café']) {
      const groups = groupByStatus(reports, { ...noFilters, search });
      expect(countOf(groups, ['open', 'planned', 'in_progress', 'testing'])).toBe(2);
      expect(countOf(groups, ['done', 'wont_do', 'duplicate'])).toBe(0);
    }
  });
});

describe('the board order', () => {
  it('sorts by priority with none between high and low, then the newest first', () => {
    const list = [
      report('low', { priority: 'low' }),
      report('none-old', { createdAt: '2026-11-01T10:00:00.000Z' }),
      report('critical', { priority: 'critical' }),
      report('none-new', { createdAt: '2026-12-02T10:00:00.000Z' }),
      report('normal', { priority: 'normal', createdAt: '2026-11-15T10:00:00.000Z' }),
      report('high', { priority: 'high' }),
    ];
    expect([...list].sort(boardOrder).map((each) => each.id)).toEqual([
      'critical',
      'high',
      'none-new',
      'normal',
      'none-old',
      'low',
    ]);
  });

  it('puts each report under its status, an unknown one under "open"', () => {
    const groups = groupByStatus(
      [
        report('a', { status: 'testing' }),
        report('b', { status: 'strange' }),
        report('c', { status: 'wont_do' }),
      ],
      noFilters,
    );
    expect([...groups].map(([status, list]) => [status, list.map((each) => each.id)])).toEqual([
      ['open', ['b']],
      ['planned', []],
      ['in_progress', []],
      ['testing', ['a']],
      ['done', []],
      ['wont_do', ['c']],
      ['duplicate', []],
    ]);
  });
});
