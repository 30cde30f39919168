// The bodycam grid as the member meets it: the right to view, the tiles of the sharers and their columns,
// enlarging and shrinking a tile, Escape beside other dialogs, and the administrator's stop.
import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Modal } from '../foundation/feedback/Modal';
import { renderInApp } from '../foundation/feedback/inApp';
import { fixedMapData } from '../map/fixtures/mapDataFixture';
import { MapDataProvider } from '../map/live/mapData';
import type { Frame } from '../voice/realtime/fields';
import { memoryRooms } from '../voice/rooms/memoryRoom';
import { BodycamGrid } from './BodycamGrid';
import type { BodycamContextValue } from './BodycamProvider';
import { createBodycamViewer } from './bodycamViewer';

const context = vi.hoisted(() => ({ value: null as unknown }));
vi.mock('./BodycamProvider', () => ({ useBodycam: () => context.value }));

let canView: boolean;
let tokens: number;
const stopBodycamOf = vi.fn(async (_userId: string, _name: string) => {});

beforeEach(() => {
  memoryRooms.length = 0;
  canView = true;
  tokens = 0;
  // The real viewer: a member without the right never reaches a connection.
  const viewer = createBodycamViewer({
    canView: () => canView,
    viewToken: async () => {
      tokens += 1;
      return { token: 'view-token', url: 'memory:bodycam' };
    },
  });
  context.value = {
    canView: () => canView,
    acquireView: vi.fn(viewer.acquireView),
    releaseView: vi.fn(viewer.releaseView),
    videoTrackFor: viewer.videoTrackFor,
    canStopBodycamOf: (userId: string) => userId !== 'me',
    stopBodycamOf,
  } satisfies Partial<BodycamContextValue>;
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

const bodycam = () => context.value as BodycamContextValue;
const sharer = (userId: string, name?: string): Frame => ({ userId, since: 1, ...(name ? { name } : {}) });
const sharers = (count: number) => Array.from({ length: count }, (_, i) => sharer('u' + i, 'Member ' + i));
const settle = async () => {
  for (let pass = 0; pass < 10; pass++) await Promise.resolve();
  await new Promise((resolve) => setTimeout(resolve, 0));
};

function renderGrid(initial: Frame[], props: { embedded?: boolean; onClose?: () => void } = {}) {
  const [list, setList] = createSignal(initial);
  const onClose = props.onClose ?? vi.fn();
  renderInApp(() => (
    <MapDataProvider data={fixedMapData({ bodycamSharers: list })}>
      <BodycamGrid onClose={onClose} embedded={props.embedded} />
    </MapDataProvider>
  ));
  return { setList, onClose };
}

const tiles = () => screen.queryAllByRole('listitem');
const tileOf = (name: string) => screen.getByRole('listitem', { name });
const columns = () => (document.querySelector('ul') as HTMLElement).style.gridTemplateColumns;
const enlargedNames = () =>
  tiles()
    .filter((tile) => tile.hasAttribute('data-enlarged'))
    .map((tile) => tile.getAttribute('aria-label'));

describe('what the grid shows', () => {
  it('without the right to view: the notice and no connection', async () => {
    canView = false;
    renderGrid([sharer('a', 'Ana')]);
    await settle();
    expect(screen.getByText("You don't have permission to view bodycams.")).toBeInTheDocument();
    expect(tiles()).toHaveLength(0);
    expect([memoryRooms.length, tokens]).toEqual([0, 0]);
  });

  it('nobody sharing: the notice', () => {
    renderGrid([]);
    expect(screen.getByText('Nobody is sharing a bodycam right now.')).toBeInTheDocument();
  });

  it('the header counts the sharers and closes the grid; embedded it has no header', () => {
    const { setList, onClose } = renderGrid([sharer('a', 'Ana')]);
    const grid = screen.getByRole('dialog', { name: 'Live bodycams' });
    expect(grid).toHaveTextContent('1 bodycam live');
    setList(sharers(3));
    expect(grid).toHaveTextContent('3 bodycams live');
    fireEvent.click(within(grid).getByRole('button', { name: 'Close' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    cleanup();

    renderGrid([sharer('a', 'Ana')], { embedded: true });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.queryByText('1 bodycam live')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Close' })).toBeNull();
  });

  it.each([
    [1, false, 1],
    [2, false, 2],
    [4, false, 2],
    [5, false, 3],
    [9, false, 3],
    [10, false, 4],
    [1, true, 2],
    [10, true, 2],
  ])('%i sharers (embedded: %s) take %i columns', (count, embedded, expected) => {
    renderGrid(sharers(count), { embedded });
    expect(tiles()).toHaveLength(count);
    expect(columns()).toBe(`repeat(${expected}, minmax(0, 1fr))`);
  });

  it('names are shown as text; a missing or blank name shows the user id', () => {
    renderGrid([sharer('a', '<b>x</b>'), sharer('b'), sharer('c', '   ')]);
    expect(tiles().map((tile) => tile.getAttribute('aria-label'))).toEqual(['<b>x</b>', 'b', 'c']);
    expect(document.querySelector('[data-view="bodycam-grid"] b')).toBeNull();
  });

  it('a new sharer adds a tile without remounting the others; an unchanged list keeps every tile', () => {
    const { setList } = renderGrid([sharer('a', 'Ana')]);
    const first = tileOf('Ana').querySelector('video');
    setList([sharer('a', 'Ana'), sharer('b', 'Bea')]);
    setList([sharer('a', 'Ana'), sharer('b', 'Bea')]);
    expect(tileOf('Ana').querySelector('video')).toBe(first);
    expect(vi.mocked(bodycam().acquireView).mock.calls).toEqual([['a'], ['b']]);
    expect(bodycam().releaseView).not.toHaveBeenCalled();
  });
});

describe('enlarging', () => {
  const toggleBy = {
    click: (tile: HTMLElement) => fireEvent.click(tile),
    Enter: (tile: HTMLElement) => fireEvent.keyDown(tile, { key: 'Enter' }),
    Space: (tile: HTMLElement) => fireEvent.keyDown(tile, { key: ' ' }),
  };

  it.each(Object.keys(toggleBy) as (keyof typeof toggleBy)[])(
    '%s enlarges a tile and shrinks it again',
    (way) => {
      renderGrid([sharer('a', 'Ana'), sharer('b', 'Bea')]);
      toggleBy[way](within(tileOf('Bea')).getByRole('button', { name: 'Enlarge' }));
      expect(enlargedNames()).toEqual(['Bea']);
      // Only one at a time.
      toggleBy[way](within(tileOf('Ana')).getByRole('button', { name: 'Enlarge' }));
      expect(enlargedNames()).toEqual(['Ana']);
      toggleBy[way](within(tileOf('Ana')).getByRole('button', { name: 'Shrink' }));
      expect(enlargedNames()).toEqual([]);
    },
  );

  it('the backdrop shrinks the enlarged tile', () => {
    renderGrid([sharer('a', 'Ana')]);
    fireEvent.click(within(tileOf('Ana')).getByRole('button', { name: 'Enlarge' }));
    fireEvent.click(document.querySelector('[data-bodycam-backdrop]')!);
    expect(enlargedNames()).toEqual([]);
    expect(document.querySelector('[data-bodycam-backdrop]')).toBeNull();
  });

  it('Escape shrinks the enlarged tile and reaches no other dialog; without one it passes on', () => {
    const modalClosed = vi.fn();
    const settingsHeard = vi.fn();
    window.addEventListener('keydown', settingsHeard);
    renderGrid([sharer('a', 'Ana')]);
    renderInApp(() => (
      <Modal isOpen onClose={modalClosed} title="Another dialog">
        body
      </Modal>
    ));
    fireEvent.click(within(tileOf('Ana')).getByRole('button', { name: 'Enlarge' }));
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
    document.body.dispatchEvent(escape);
    expect(enlargedNames()).toEqual([]);
    expect([escape.defaultPrevented, modalClosed.mock.calls.length, settingsHeard.mock.calls.length]).toEqual(
      [true, 0, 0],
    );

    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect([modalClosed.mock.calls.length, settingsHeard.mock.calls.length]).toEqual([1, 1]);
    window.removeEventListener('keydown', settingsHeard);
  });

  it.each([
    { embedded: false, closes: 1 },
    { embedded: true, closes: 0 },
  ])(
    'an Escape nothing used closes the grid laid over the page (embedded: $embedded)',
    ({ embedded, closes }) => {
      const { onClose } = renderGrid([sharer('a', 'Ana')], { embedded });
      fireEvent.click(within(tileOf('Ana')).getByRole('button', { name: 'Enlarge' }));
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).not.toHaveBeenCalled();
      fireEvent.keyDown(document.body, { key: 'Escape' });
      expect(onClose).toHaveBeenCalledTimes(closes);
    },
  );

  it('the grid returns to normal when the enlarged member stops sharing', () => {
    const { setList } = renderGrid([sharer('a', 'Ana'), sharer('b', 'Bea')]);
    fireEvent.click(within(tileOf('Bea')).getByRole('button', { name: 'Enlarge' }));
    setList([sharer('a', 'Ana')]);
    expect(enlargedNames()).toEqual([]);
    expect(document.querySelector('[data-bodycam-backdrop]')).toBeNull();
    setList([sharer('a', 'Ana'), sharer('b', 'Bea')]);
    expect(enlargedNames()).toEqual([]);
  });
});

it("the administrator's stop names the member and leaves the tile as it was; never on the own tile", () => {
  renderGrid([sharer('a', 'Ana'), sharer('me', 'Me')]);
  expect(within(tileOf('Me')).queryByRole('button', { name: 'Stop bodycam' })).toBeNull();
  fireEvent.click(within(tileOf('Ana')).getByRole('button', { name: 'Stop bodycam' }));
  expect(stopBodycamOf).toHaveBeenCalledWith('a', 'Ana');
  expect(enlargedNames()).toEqual([]);
});
