import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../../i18n/I18nProvider';
import { setShellForTests } from '../../../shell/shell';
import type { RoadNetwork } from '../../roadNetwork';
import { RoadNetworkProvider } from '../../roadNetworkStore';
import { GpsEditor } from '../gpsEditor';
import { createIntersection } from '../roadEditOps';
import { fakeConfigFolder, fakeRoadService, settle } from './editorTestKit';

const twoIslands: RoadNetwork = {
  v: 1,
  nodes: [
    { id: 1, x: 0, y: 0 },
    { id: 2, x: 2000, y: 0 },
    { id: 3, x: 3000, y: 3000 },
    { id: 4, x: 4000, y: 3000 },
  ],
  edges: [
    { id: 1, a: 1, b: 2 },
    { id: 2, a: 3, b: 4 },
  ],
};

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  fakeConfigFolder();
});
afterEach(() => {
  cleanup();
  setShellForTests(undefined);
  localStorage.clear();
  vi.useRealTimers();
});

async function mount(network = twoIslands) {
  const roads = fakeRoadService(network);
  render(() => (
    <I18nProvider>
      <RoadNetworkProvider service={roads.service}>
        <GpsEditor mode="owner" service={roads.service} />
      </RoadNetworkProvider>
    </I18nProvider>
  ));
  await settle();
  return roads;
}

describe('GpsEditor', () => {
  it('warns about roads in separate groups once the statistics are recomputed', async () => {
    vi.useFakeTimers();
    await mount();
    await vi.advanceTimersByTimeAsync(300);
    expect(screen.getByText(/2/, { selector: '[data-warning="islands"]' })).toBeTruthy();
  });

  it.each([
    ['300', 250],
    ['50', undefined],
    ['7.6', 8],
  ])('stores a typed speed of %s as %s', async (typed, stored) => {
    const roads = await mount();
    fireEvent.keyDown(window, { key: 'v' });
    const canvas = screen.getByTestId('gps-editor-canvas');
    // Without layout the canvas has no CSS scale and the whole map is fitted into 800 × 600.
    const view = { z: 600 / 5355, x: (800 - 600) / 2, y: 0 };
    const at = { clientX: view.x + 1000 * view.z, clientY: view.y };
    fireEvent.pointerDown(canvas, { ...at, button: 0, pointerId: 1 });
    fireEvent.pointerUp(canvas, { ...at, button: 0, pointerId: 1 });
    const field = screen.getByLabelText('Speed') as HTMLInputElement;
    fireEvent.change(field, { target: { value: typed } });
    fireEvent.click(screen.getByText('Save'));
    await settle();
    expect(roads.state.network.edges[0].speed).toBe(stored);
  });

  it('ends a road being drawn on Escape without leaving full screen, and leaves it on the next', async () => {
    await mount();
    fireEvent.click(screen.getByText('Full screen'));
    const frame = document.querySelector('[data-view="gps-editor-frame"]')!;
    expect(frame.classList.contains('fixed')).toBe(true);
    fireEvent.keyDown(window, { key: 'r' });
    const canvas = screen.getByTestId('gps-editor-canvas');
    fireEvent.pointerDown(canvas, { clientX: 300, clientY: 300, button: 0, pointerId: 1 });
    fireEvent.pointerUp(canvas, { clientX: 300, clientY: 300, button: 0, pointerId: 1 });
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(frame.classList.contains('fixed')).toBe(true);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(frame.classList.contains('fixed')).toBe(false);
    // With nothing left to cancel the key is not used: the settings window may close on it.
    expect(fireEvent.keyDown(window, { key: 'Escape' })).toBe(true);
  });

  it('shows the saved version, then unsaved changes after an edit', async () => {
    await mount();
    const status = () => document.querySelector('[data-status]')!.textContent;
    expect(status()).toMatch(/^Version 3 · saved /);
    fireEvent.keyDown(window, { key: 'p' });
    const canvas = screen.getByTestId('gps-editor-canvas');
    fireEvent.pointerDown(canvas, { clientX: 400, clientY: 300, button: 0, pointerId: 1 });
    fireEvent.pointerUp(canvas, { clientX: 400, clientY: 300, button: 0, pointerId: 1 });
    expect(status()).toBe('Unsaved changes');
  });

  it('toggles a turn of the selected intersection from its panel', async () => {
    const square = [
      [2000, 2000],
      [2600, 2000],
      [2600, 2600],
      [2000, 2600],
    ] as [number, number][];
    const boxed = createIntersection(twoIslands, square).net;
    const roads = await mount(boxed);
    const view = { z: 600 / 5355, x: 100, y: 0 };
    const at = { clientX: view.x + 2300 * view.z, clientY: view.y + 2300 * view.z, button: 0, pointerId: 1 };
    const canvas = screen.getByTestId('gps-editor-canvas');
    fireEvent.pointerDown(canvas, at);
    fireEvent.pointerUp(canvas, at);
    const turns = document.querySelector('[data-view="turns"]')!.querySelectorAll('button');
    expect(turns.length).toBeGreaterThan(0);
    fireEvent.click(turns[0]);
    fireEvent.click(screen.getByText('Save'));
    await settle();
    // The first button is the turn from the first entry to the first exit: its state flips.
    const blocked = (net: typeof boxed) => {
      const box = net.intersections![0];
      return !!box.blocked?.some((pair) => pair.from === box.inputs[0] && pair.to === box.outputs[0]);
    };
    expect(blocked(roads.state.network)).toBe(!blocked(boxed));
  });

  it('leaves the keys alone while a field has them', async () => {
    await mount();
    fireEvent.keyDown(screen.getByLabelText('One-way'), { key: 'r' });
    expect(screen.getByText('Select').getAttribute('aria-pressed')).toBe('true');
  });
});
