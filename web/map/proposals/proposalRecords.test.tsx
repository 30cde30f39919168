import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { I18nProvider, useI18n } from '../../i18n/I18nProvider';
import { suggestHelpers } from './helperSearch';
import { readFullProposal, readProposalList, summaryLine, type ProposalSummary } from './proposalRecords';

afterEach(() => {
  cleanup();
  localStorage.clear();
});

/** The text function of a provider in `locale`. */
function textsIn(locale: 'es' | 'en') {
  localStorage.setItem('tolvo-locale', locale);
  let t!: ReturnType<typeof useI18n>['t'];
  render(() => (
    <I18nProvider>
      {(() => {
        t = useI18n().t;
        return null;
      })()}
    </I18nProvider>
  ));
  return t;
}

const none = { added: 0, removed: 0, modified: 0 };
const summary: ProposalSummary['summary'] = {
  intersections: { added: 1, removed: 0, modified: 0 },
  places: none,
  edges: { added: 3, removed: 0, modified: 2 },
  nodes: { added: 2, removed: 1, modified: 0 },
};

describe('the summary line', () => {
  it.each([
    [
      'en',
      'Points added: 2 · Points removed: 1 · Segments added: 3 · Segments changed: 2 · Intersections added: 1',
    ],
    [
      'es',
      'Puntos añadidos: 2 · Puntos eliminados: 1 · Tramos añadidos: 3 · Tramos modificados: 2 · Cruces añadidos: 1',
    ],
  ] as const)('lists the counts per collection in %s', (locale, line) => {
    expect(summaryLine(summary, textsIn(locale))).toBe(line);
  });

  it('is empty for a proposal that changes nothing', () => {
    expect(summaryLine({ nodes: none, edges: none, places: none, intersections: none }, textsIn('en'))).toBe(
      '',
    );
  });
});

describe('reading proposals', () => {
  it('keeps list entries with an id and a known status, newest first, with missing counts as zero', () => {
    const list = readProposalList({
      proposals: [
        { id: 'a', status: 'pending', createdAt: 1, authorName: 'Bo', baseVersion: 4 },
        { id: 'b', status: 'lost', createdAt: 2 },
        { status: 'pending' },
        {
          id: 7,
          status: 'accepted',
          createdAt: 3,
          acceptedVersion: 5,
          reviewNote: 'ok',
          summary: { edges: { added: 1 } },
        },
      ],
    });
    expect(list.map((entry) => entry.id)).toEqual([7, 'a']);
    expect(list[0]).toMatchObject({ acceptedVersion: 5, reviewNote: 'ok' });
    expect(list[0].summary.edges).toEqual({ added: 1, removed: 0, modified: 0 });
    expect(list[1].summary.nodes).toEqual(none);
  });

  it('refuses a full proposal whose changes are not of the format', () => {
    const proposal = { id: 'a', status: 'pending', authorName: 'Bo', createdAt: 1, baseVersion: 2 };
    const changes = { nodes: [], edges: [], places: [], intersections: [] };
    expect(readFullProposal({ proposal, changes })?.proposal.authorName).toBe('Bo');
    expect(
      readFullProposal({ proposal, changes: { ...changes, edges: [{ id: 1, before: 3, after: null }] } }),
    ).toBeNull();
    expect(readFullProposal({ proposal, changes: { nodes: [] } })).toBeNull();
  });
});

describe('helper suggestions', () => {
  const users = [
    { id: 'owner', name: 'Ana Owner' },
    { id: 'u1', name: 'Ana Bel' },
    { id: 'u2', name: 'Bea' },
    { id: 'u3', name: 'Mariana' },
    { id: 'ana', name: 'Zed' },
  ];

  it.each([
    ['a name part in any case', 'ANA', [], ['u1', 'u3']],
    ['an id equal to the text', 'u2', [], ['u2']],
    ['no one for a part of an id', 'u', [], []],
    ['not the helpers already', 'ana', ['u1'], ['u3', 'ana']],
    ['no one for a blank text', '  ', [], []],
  ])('suggests by %s', (_, typed, helpers, ids) => {
    const found = suggestHelpers(users, new Set(helpers), 'owner', typed);
    expect(found.map((user) => user.id)).toEqual(ids);
  });

  it('suggests at most eight', () => {
    const many = Array.from({ length: 12 }, (_, n) => ({ id: `m${n}`, name: `Member ${n}` }));
    expect(suggestHelpers(many, new Set(), undefined, 'member')).toHaveLength(8);
  });
});
