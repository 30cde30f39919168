// The beta news page over built-in notes that each test sets: which entry it shows for the running version,
// the headings of betas and of release notes, the kinds, and the earlier versions' closed sections.
import { fireEvent, screen, waitFor } from '@solidjs/testing-library';
import { beforeEach, expect, it, vi } from 'vitest';
import { recordToasts, renderPage } from '../pageTestKit';
import { BetaNewsPage } from './BetaNewsPage';
import type { BetaNotesEntry } from './betaNotes';

const running = vi.hoisted(() => ({ version: '0.57.0-beta.1', notes: [] as BetaNotesEntry[] }));
vi.mock('../../foundation/identity', async (original) => ({
  ...(await original<typeof import('../../foundation/identity')>()),
  appVersion: async () => running.version,
}));
vi.mock('./betaNotes', () => ({
  get betaNotes() {
    return running.notes;
  },
}));

recordToasts();
beforeEach(() => {
  running.notes = [];
});

const betas = (version: string, ...numbers: number[]): BetaNotesEntry => ({
  version,
  updates: numbers.map((beta) => ({
    beta,
    date: '2026-12-0' + beta,
    items: [{ es: `Beta ${beta} de ${version}`, en: `Beta ${beta} of ${version}` }],
  })),
});
const headings = () => screen.getAllByRole('heading', { level: 4 }).map((heading) => heading.textContent);
const openPage = async (version: string) => {
  running.version = version;
  renderPage(BetaNewsPage);
  await screen.findByText(`This app: v${version}`);
};

it.each([
  [
    'a beta of 0.57.0 with no beta notes: its release notes as one update',
    '0.57.0-beta.3',
    [],
    '0.57.0',
    ['8 Nov 2026Latest'],
  ],
  ['a version without release notes: the newest release notes', '0.61.0', [], '0.57.0', ['8 Nov 2026Latest']],
  [
    'a version with its own betas: those, newest first',
    '0.58.0-beta.2',
    [betas('0.58.0', 2, 1)],
    '0.58.0',
    ['Beta 2 · 2 Dec 2026Latest', 'Beta 1 · 1 Dec 2026'],
  ],
  [
    'a version without betas or release notes: the first betas',
    '0.60.0',
    [betas('0.59.0', 1)],
    '0.59.0',
    ['Beta 1 · 1 Dec 2026Latest'],
  ],
])('%s', async (_case, version, notes, shown, expected) => {
  running.notes = notes;
  await openPage(version);
  expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(`Betas of ${shown}`);
  expect(headings()).toEqual(expected);
});

it('labels an item without a kind "New", and lists earlier versions closed until opened', async () => {
  const shown = betas('0.59.0', 1);
  shown.updates[0].items.unshift({ kind: 'fix', es: 'Arreglo', en: 'A fix' });
  running.notes = [shown, betas('0.58.0', 2, 1), betas('0.60.0', 1)];
  await openPage('0.59.0-beta.1');
  const [latest] = document.querySelectorAll('[data-beta-update]');
  expect([...latest.querySelectorAll('li > span')].map((label) => label.textContent)).toEqual(['Fix', 'New']);
  expect(screen.getByText('Earlier versions')).toBeTruthy();
  expect(screen.queryByText('Betas of 0.60.0')).toBeNull();
  const earlier = screen.getByText('Betas of 0.58.0').closest('details')!;
  expect(earlier.open).toBe(false);
  fireEvent.click(screen.getByText('Betas of 0.58.0'));
  await waitFor(() => expect(earlier.open).toBe(true));
  expect(earlier.textContent).toContain('Beta 2 of 0.58.0');
  expect(earlier.textContent).not.toContain('Latest');
});
