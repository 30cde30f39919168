import { cleanup, fireEvent, screen, within } from '@solidjs/testing-library';
import { createSignal } from 'solid-js';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { onToast, pushToast, type Toast } from '../foundation/feedback/toasts';
import { setShellForTests } from '../shell/shell';
import type { Frame } from '../voice/realtime/fields';
import { recordCanvases } from './fixtures/canvasRecorder';
import { fixedMapData } from './fixtures/mapDataFixture';
import { mountLiveMap } from './fixtures/mountLiveMap';
import { roadFixture } from './fixtures/roadFixture';
import type { RoadAlertActions } from './live/mapData';
import { cleanOptions, MAX_ROAD_ALERT_OPTIONS, withAddedOption } from './roadAlertTools';
import { DEFAULT_ROAD_ALERT_OPTIONS, type RoadAlertOption } from './roadAlerts';
import { ROAD_NETWORK_STORAGE_KEY } from './roadNetwork';

vi.mock('./mapImageCache', async () => {
  const { createSignal } = await import('solid-js');
  const [style, setStyle] = createSignal<'plain' | 'postals'>('plain');
  return {
    mapImageUrl: () => '',
    mapImageMissing: () => true,
    mapImageBroken: () => {},
    mapStyle: style,
    setMapStyle: setStyle,
  };
});

// In jsdom the view measures 0 × 0: the fitted camera has zoom 0.12 with the map's centre at the view's top left.
const Z = 0.12;
const OFFSET = -(5355 / 2) * Z;

function fakeChat(rights: ('dt' | 'police')[], options: unknown[] = DEFAULT_ROAD_ALERT_OPTIONS) {
  const [alerts, setAlerts] = createSignal<unknown[]>([]);
  const actions: RoadAlertActions = {
    canManage: (group) => rights.includes(group as 'dt' | 'police'),
    add: vi.fn(),
    clear: vi.fn(),
    extend: vi.fn(),
    options: () => options,
    saveOptions: vi.fn(),
  };
  return { actions, alerts, setAlerts };
}

const mountMap = (chat: ReturnType<typeof fakeChat>) =>
  mountLiveMap(fixedMapData({ roadAlerts: chat.alerts, roadAlertActions: chat.actions }));

const root = () => document.querySelector('[data-view="live-map"]') as HTMLElement;
/** A click on the map at map point (x, y). */
const clickMap = (x: number, y: number) => {
  const at = { clientX: x * Z + OFFSET, clientY: y * Z + OFFSET, pointerId: 1, button: 0 };
  fireEvent.pointerDown(root(), at);
  fireEvent.pointerUp(root(), at);
};
const panel = () => within(screen.getByRole('region', { name: 'Road alerts' }));
const openPanel = () => fireEvent.click(screen.getByRole('button', { name: 'Alerts' }));
const publishButton = () => panel().getByRole('button', { name: 'Publish alert' }) as HTMLButtonElement;
const published = (chat: ReturnType<typeof fakeChat>) =>
  vi.mocked(chat.actions.add).mock.calls.map(([f]) => f);
const draftBadge = () => document.querySelector('[data-road-alert="draft"] [data-alert-badge]');
const near = (frame: Frame) =>
  JSON.parse(
    JSON.stringify(frame, (_key, value) =>
      typeof value === 'number' ? Math.round(value * 100) / 100 : value,
    ),
  );

let toasts: Toast[];
let stopToasts: () => void;
beforeEach(() => {
  recordCanvases();
  localStorage.clear();
  localStorage.setItem('tolvo-locale', 'en');
  // The network the page kept: the map has its roads from the first click.
  localStorage.setItem(
    ROAD_NETWORK_STORAGE_KEY,
    JSON.stringify({ version: 1, updatedAt: 0, network: roadFixture }),
  );
  setShellForTests(null);
  toasts = [];
  stopToasts = onToast((toast) => toasts.push(toast));
});
afterEach(() => {
  stopToasts();
  cleanup();
  vi.restoreAllMocks();
  setShellForTests(undefined);
});

describe('the road-alert panel by role', () => {
  it.each([
    ['a DOT member: the DOT kinds only', ['dt'], 7, false],
    ['a police member: the police options only', ['police'], 0, true],
    ['a member of both: both', ['dt', 'police'], 7, true],
  ] as const)('%s', (_name, rights, dtKinds, police) => {
    mountMap(fakeChat([...rights]));
    openPanel();
    const dt = panel().queryByRole('group', { name: 'Road service (DOT)' });
    expect(dt ? within(dt).getAllByRole('button').length : 0).toBe(dtKinds);
    const options = panel().queryByRole('group', { name: 'Police' });
    expect(!!options).toBe(police);
    if (options)
      expect(
        within(options)
          .getAllByRole('button')
          .map((button) => button.textContent),
      ).toEqual([
        'Police checkpoint',
        'Speed camera',
        'Police perimeter',
        'Accident',
        'Road works',
        'Edit options',
      ]);
  });

  it('offers no button to a member who manages no alerts', () => {
    mountMap(fakeChat([]));
    expect(screen.queryByRole('button', { name: 'Alerts' })).toBeNull();
  });

  it("places a police member's road works as a police alert, blue unless closed, for the services by default", () => {
    const chat = fakeChat(['police']);
    mountMap(chat);
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Road works' }));
    clickMap(20, 100);
    expect(draftBadge()?.getAttribute('fill')).toBe('#3b82f6');
    fireEvent.click(panel().getByRole('radio', { name: 'Closed' }));
    expect(draftBadge()?.getAttribute('fill')).toBe('#ef4444');
    clickMap(80, 100);
    fireEvent.click(publishButton());
    expect(near(published(chat)[0])).toEqual({
      kind: 'works',
      group: 'police',
      shape: 'section',
      points: [
        [20, 100],
        [80, 100],
      ],
      edges: [3],
      blocks: 'closed',
      visibility: 'restricted',
      minutes: 30,
    });
  });
});

describe('drawing a road alert', () => {
  it('clears the points on a shape change, undoes the last click, and is ready by its shape', () => {
    mountMap(fakeChat(['dt']));
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Road closed' }));
    clickMap(20, 100);
    expect(publishButton().disabled).toBe(true);
    clickMap(80, 100);
    expect(publishButton().disabled).toBe(false);
    fireEvent.click(panel().getByRole('radio', { name: 'Zone' }));
    expect(document.querySelector('[data-road-alert="draft"]')).toBeNull();
    clickMap(300, 300);
    clickMap(400, 300);
    expect(publishButton().disabled).toBe(true);
    clickMap(400, 400);
    expect(publishButton().disabled).toBe(false);
    expect(document.querySelector('[data-road-alert="draft"] [data-alert-zone]')).not.toBeNull();
    fireEvent.click(panel().getByRole('button', { name: 'Undo last point' }));
    expect(publishButton().disabled).toBe(true);
  });

  it('keeps a point 70 px from every road raw, and refuses it for a stretch', () => {
    const chat = fakeChat(['dt']);
    mountMap(chat);
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Fallen tree' }));
    clickMap(-70, 200);
    fireEvent.click(publishButton());
    const [point] = published(chat);
    expect(near(point).points).toEqual([[-70, 200]]);
    expect(point.edges).toBeUndefined();

    fireEvent.click(panel().getByRole('button', { name: 'Debris' }));
    fireEvent.click(panel().getByRole('radio', { name: 'Stretch' }));
    clickMap(-70, 200);
    expect(toasts.map((toast) => toast.key)).toEqual(['roadAlert.noRoad']);
    expect(document.querySelector('[data-road-alert="draft"]')).toBeNull();
  });

  it('publishes every point and the distinct roads, leaves blank texts out, and refuses a duration off 1..480 minutes', () => {
    const chat = fakeChat(['dt']);
    mountMap(chat);
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Road works' }));
    clickMap(20, 100);
    clickMap(80, 100);
    clickMap(150, 100);
    fireEvent.input(panel().getByLabelText('Note'), { target: { value: '   ' } });
    for (const minutes of ['0', '481', '2.5', 'soon']) {
      fireEvent.input(panel().getByLabelText('Minutes'), { target: { value: minutes } });
      expect(publishButton().disabled).toBe(true);
    }
    fireEvent.input(panel().getByLabelText('Minutes'), { target: { value: '480' } });
    fireEvent.click(publishButton());
    expect(near(published(chat)[0])).toEqual({
      kind: 'works',
      group: 'dt',
      shape: 'section',
      points: [
        [20, 100],
        [80, 100],
        [100, 100],
        [150, 100],
      ],
      edges: [3, 4],
      blocks: 'slow',
      visibility: 'public',
      minutes: 480,
    });
  });

  it('keeps a published draft as sent until the list holds it, and open to a retry after a refusal', () => {
    const chat = fakeChat(['dt']);
    mountMap(chat);
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Oil on the road' }));
    clickMap(20, 100);
    clickMap(80, 100);
    fireEvent.click(publishButton());
    expect(panel().getByRole('status').textContent).toContain('Sent');
    expect(publishButton().disabled).toBe(true);
    clickMap(150, 100);
    expect(published(chat)[0].points).toHaveLength(2);

    pushToast({ kind: 'error', key: 'roadAlert.failed.forbidden' });
    expect(publishButton().disabled).toBe(false);
    fireEvent.click(publishButton());
    const { points } = published(chat)[1];
    chat.setAlerts([{ id: 'x', kind: 'works', group: 'dt', shape: 'section', points, blocks: 'slow' }]);
    expect(panel().queryByRole('button', { name: 'Publish alert' })).not.toBeNull();
    chat.setAlerts([{ id: 'y', kind: 'oil', group: 'dt', shape: 'section', points, blocks: 'none' }]);
    expect(panel().queryByRole('button', { name: 'Publish alert' })).toBeNull();
    expect(document.querySelector('[data-road-alert="y"] [data-alert-stretch]')).not.toBeNull();
  });
});

describe('the active alerts', () => {
  it('extends and removes alerts of a managed team only', () => {
    const chat = fakeChat(['dt']);
    chat.setAlerts([
      {
        id: 'dt-1',
        kind: 'oil',
        group: 'dt',
        shape: 'point',
        points: [[1, 1]],
        blocks: 'none',
        by: 'Ana',
        expiresAt: Date.now() + 90 * 60_000,
      },
      {
        id: 'police-1',
        kind: 'radar',
        group: 'police',
        shape: 'point',
        points: [[2, 2]],
        blocks: 'none',
        visibility: 'restricted',
        note: 'Km 4',
      },
      { id: 7, kind: 'oil', points: [[1, 1]] },
    ]);
    mountMap(chat);
    openPanel();
    const rows = panel().getAllByRole('listitem');
    expect(rows.map((row) => row.getAttribute('data-active-alert'))).toEqual(['dt-1', 'police-1']);
    expect(rows[0].textContent).toContain('Expires in 1 h 30 min');
    expect(rows[1].textContent).toContain('Services only');
    expect(within(rows[1]).queryByRole('button', { name: 'Remove' })).toBeNull();
    fireEvent.click(within(rows[0]).getByRole('button', { name: 'Extend 30 min' }));
    fireEvent.click(within(rows[0]).getByRole('button', { name: 'Remove' }));
    expect([vi.mocked(chat.actions.extend).mock.calls, vi.mocked(chat.actions.clear).mock.calls]).toEqual([
      [['dt-1', 30]],
      [['dt-1']],
    ]);
  });
});

describe('the police options', () => {
  it('saves trimmed names, drops an added option left blank and keeps a blank built-in one', () => {
    const chat = fakeChat(['police']);
    mountMap(chat);
    openPanel();
    fireEvent.click(panel().getByRole('button', { name: 'Edit options' }));
    fireEvent.click(panel().getByRole('button', { name: 'Add option' }));
    fireEvent.input(panel().getAllByLabelText('Police checkpoint')[0], {
      target: { value: '  Control A  ' },
    });
    fireEvent.click(panel().getByRole('button', { name: 'Save options' }));
    expect(vi.mocked(chat.actions.saveOptions).mock.calls[0][0]).toEqual([
      { id: 'control', kind: 'control', name: 'Control A' },
      ...DEFAULT_ROAD_ALERT_OPTIONS.slice(1),
    ]);
  });

  it('adds no 25th option', () => {
    const full: RoadAlertOption[] = Array.from({ length: MAX_ROAD_ALERT_OPTIONS }, (_, i) => ({
      id: 'o' + i,
      kind: 'radar',
      name: 'Radar ' + i,
    }));
    expect(withAddedOption(full, 'radar')).toHaveLength(MAX_ROAD_ALERT_OPTIONS);
    expect(cleanOptions(withAddedOption(full.slice(1), 'radar'))).toHaveLength(MAX_ROAD_ALERT_OPTIONS - 1);
  });
});
