import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { initPlatform } from '../platform/platform';
import { createFakeBus, type FakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import type { HudLayout } from './overlayEventBus';
import { createOverlayWindowManager, type OverlayWindowManager } from './overlayWindowManager';

const inDesktop = (on: boolean) => {
  if (on) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  else delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
};

const bounds = { x: 100, y: 50, w: 1600, h: 900 };

let bus: FakeBus;
let manager: OverlayWindowManager;
let layouts: HudLayout[];

beforeEach(async () => {
  inDesktop(true);
  bus = createFakeBus();
  setShellForTests(bus.window('main'));
  for (const command of ['set_overlay_hit_regions', 'configure_overlay_window', 'show_overlay_window']) {
    bus.handle(command, () => null);
  }
  layouts = [];
  await bus
    .window('overlay-hud')
    .listen<HudLayout>('overlay:hud-layout', (event) => layouts.push(event.payload));
  manager = createOverlayWindowManager();
});

afterEach(() => {
  inDesktop(false);
  setShellForTests(undefined);
});

const callsOf = (command: string) =>
  bus.calls.filter((call) => call.command === command).map((call) => call.args);
const sentRects = () => callsOf('set_overlay_hit_regions').map((args) => args.rects);
// Every call but the window lookups, as command names.
const changes = () =>
  bus.calls.map((call) => call.command).filter((command) => command !== 'plugin:window|get_all_windows');

// A map slot in the HUD with bounds, placed and sized, with the calls of getting there forgotten.
async function shownMap() {
  await manager.setHudBounds(bounds);
  await manager.registerSlot('map');
  await manager.resizeSlot('map', 300, 200);
  await manager.placeSlot('map', 1000, 100);
  bus.calls.length = 0;
  layouts.length = 0;
}

describe('overlayWindowManager', () => {
  it('creates the HUD hidden and click-through, then makes it so on the host', async () => {
    await manager.setHudBounds({ x: 10.4, y: 20.6, w: 1279.5, h: 720 });
    expect(bus.openWindows.has('overlay-hud')).toBe(false);
    await manager.registerSlot('voice');
    expect(bus.openWindows.get('overlay-hud')).toEqual({
      label: 'overlay-hud',
      url: 'overlay.html?overlay=hud',
      title: 'Corvane Overlay — HUD',
      x: 10,
      y: 21,
      width: 1280,
      height: 720,
      transparent: true,
      decorations: false,
      alwaysOnTop: true,
      skipTaskbar: true,
      resizable: false,
      focus: false,
      shadow: false,
      visible: false,
    });
    expect(changes().slice(0, 3)).toEqual([
      'plugin:webview|create_webview_window',
      'plugin:window|set_ignore_cursor_events',
      'configure_overlay_window',
    ]);
    expect(callsOf('plugin:window|set_ignore_cursor_events')).toEqual([
      { label: 'overlay-hud', value: true },
    ]);
    expect(callsOf('configure_overlay_window')).toEqual([{ label: 'overlay-hud', interactive: false }]);
    // The bounds once more in physical pixels, which the creation options cannot name.
    expect(callsOf('plugin:window|set_position')).toEqual([
      { label: 'overlay-hud', x: 10, y: 21, units: 'physical' },
    ]);
    expect(callsOf('plugin:window|set_size')).toEqual([
      { label: 'overlay-hud', width: 1280, height: 720, units: 'physical' },
    ]);
    // A slot that was never placed: invisible, no size, no rectangle, and the HUD stays hidden.
    expect(layouts).toEqual([{ slots: { voice: { x: 0, y: 0, w: 0, h: 0, visible: false } } }]);
    expect(sentRects()).toEqual([[]]);
    expect(changes()).not.toContain('plugin:window|show');
  });

  it('makes 800 × 600 at the origin without bounds', async () => {
    await manager.registerSlot('alert');
    expect(bus.openWindows.get('overlay-hud')).toMatchObject({ x: 0, y: 0, width: 800, height: 600 });
  });

  it('lays slots out relative to the HUD and gives hit rectangles in screen pixels', async () => {
    await shownMap();
    await manager.setSlotCorner('map', 44);
    expect(sentRects()).toEqual([[{ x: 1256, y: 100, w: 44, h: 44 }]]);
    await manager.registerSlot('voice');
    await manager.resizeSlot('voice', 280.4, 379.6);
    await manager.placeSlot('voice', 120.5, 70);
    await manager.setSlotInteractive('voice', true);
    expect(layouts.at(-1)).toEqual({
      slots: {
        map: { x: 900, y: 50, w: 300, h: 200, visible: true },
        voice: { x: 21, y: 20, w: 280, h: 380, visible: true },
      },
    });
    expect(sentRects().at(-1)).toEqual([
      { x: 1256, y: 100, w: 44, h: 44 },
      { x: 121, y: 70, w: 280, h: 380 },
    ]);
    // A hidden slot is still laid out, as invisible, and takes no clicks.
    await manager.hideSlot('voice');
    expect(layouts.at(-1)?.slots.voice).toEqual({ x: 21, y: 20, w: 280, h: 380, visible: false });
    expect(sentRects().at(-1)).toEqual([{ x: 1256, y: 100, w: 44, h: 44 }]);
    await manager.setSlotCorner('map', null);
    expect(sentRects().at(-1)).toEqual([]);
  });

  it('shows the HUD only with bounds and a visible slot', async () => {
    await manager.registerSlot('map');
    await manager.resizeSlot('map', 300, 200);
    await manager.placeSlot('map', 1000, 100);
    // Without bounds: nothing laid out, no rectangles, not shown.
    expect(layouts.at(-1)).toEqual({ slots: { map: { x: 0, y: 0, w: 0, h: 0, visible: false } } });
    await manager.setSlotInteractive('map', true);
    expect(sentRects()).toEqual([[]]);
    expect(changes()).not.toContain('plugin:window|show');
    await manager.setHudBounds(bounds);
    expect(callsOf('plugin:window|show')).toEqual([{ label: 'overlay-hud' }]);
    await manager.hideSlot('map');
    expect(callsOf('plugin:window|hide')).toEqual([{ label: 'overlay-hud' }]);
    await manager.hideSlot('map');
    expect(callsOf('plugin:window|hide')).toHaveLength(1);
  });

  it('shows the HUD through the host on macOS only', async () => {
    bus.handle('host_platform', () => 'macos');
    await initPlatform();
    try {
      await shownMap();
      expect(changes()).toEqual([]);
      await manager.hideSlot('map');
      await manager.placeSlot('map', 1000, 100);
      expect(callsOf('show_overlay_window')).toEqual([{ label: 'overlay-hud' }]);
      expect(changes()).not.toContain('plugin:window|show');
    } finally {
      bus.handle('host_platform', () => 'linux');
      await initPlatform();
    }
  });

  it('joins requests made during a pass into one more pass that every caller awaits', async () => {
    await manager.setHudBounds(bounds);
    let release: () => void = () => undefined;
    let entered: () => void = () => undefined;
    const inFirstPass = new Promise<void>((resolve) => (entered = resolve));
    bus.handle('set_overlay_hit_regions', () => {
      bus.handle('set_overlay_hit_regions', () => null);
      entered();
      return new Promise<null>((resolve) => (release = () => resolve(null)));
    });
    const first = manager.registerSlot('map');
    await inFirstPass;
    const later = [
      manager.resizeSlot('map', 300, 200),
      manager.placeSlot('map', 1000, 100),
      manager.setSlotInteractive('map', true),
    ];
    for (const request of later) expect(request).toBe(first);
    let settled = false;
    void first.then(() => (settled = true));
    release();
    await Promise.all(later);
    expect(settled).toBe(true);
    expect(sentRects()).toEqual([[], [{ x: 1000, y: 100, w: 300, h: 200 }]]);
    expect(callsOf('plugin:webview|create_webview_window')).toHaveLength(1);
  });

  it('makes no call but the window lookup when nothing changed', async () => {
    await shownMap();
    await manager.syncHud();
    await manager.placeSlot('map', 1000.2, 99.8);
    await manager.setHudBounds({ ...bounds });
    await manager.setSlotCorner('map', null);
    expect(changes()).toEqual([]);
    expect(layouts).toEqual([]);
    expect(callsOf('plugin:window|get_all_windows').length).toBeGreaterThan(0);
  });

  it('keeps one slot per kind and leaves kinds that are not registered alone', async () => {
    await shownMap();
    await manager.registerSlot('map');
    expect(changes()).toEqual([]);
    expect(layouts).toEqual([]);
    bus.calls.length = 0;
    for (const call of [
      () => manager.removeSlot('bolo'),
      () => manager.placeSlot('bolo', 1, 2),
      () => manager.resizeSlot('bolo', 1, 2),
      () => manager.hideSlot('bolo'),
      () => manager.setSlotInteractive('bolo', true),
      () => manager.setSlotCorner('bolo', 44),
    ]) {
      await call();
    }
    expect(bus.calls).toEqual([]);
  });

  it('closes the HUD with its last slot, and a new slot opens it afresh', async () => {
    await shownMap();
    await manager.removeSlot('map');
    expect(callsOf('plugin:window|close')).toEqual([{ label: 'overlay-hud' }]);
    expect(bus.openWindows.has('overlay-hud')).toBe(false);
    bus.calls.length = 0;
    await manager.registerSlot('map');
    expect(callsOf('plugin:webview|create_webview_window')).toHaveLength(1);
  });

  it('gives a HUD window that was recreated its bounds, layout and rectangles again', async () => {
    await shownMap();
    await manager.setSlotInteractive('map', true);
    bus.openWindows.delete('overlay-hud');
    bus.calls.length = 0;
    layouts.length = 0;
    // The pass that finds the window gone only notes it; the next one makes it again.
    await manager.syncHud();
    expect(changes()).toEqual([]);
    await manager.syncHud();
    expect(callsOf('plugin:webview|create_webview_window')).toHaveLength(1);
    expect(callsOf('plugin:window|set_position')).toEqual([
      { label: 'overlay-hud', x: 100, y: 50, units: 'physical' },
    ]);
    expect(layouts).toEqual([{ slots: { map: { x: 900, y: 50, w: 300, h: 200, visible: true } } }]);
    expect(sentRects()).toEqual([[{ x: 1000, y: 100, w: 300, h: 200 }]]);
    expect(callsOf('plugin:window|show')).toHaveLength(1);
  });

  it('sends the layout again to a HUD page that loaded again', async () => {
    await shownMap();
    const hudPage = bus.window('overlay-hud');
    await hudPage.emit('overlay:ready', { kind: 'map' });
    await manager.syncHud();
    expect(layouts).toEqual([]);
    await hudPage.emit('overlay:ready', { kind: 'hud' });
    await manager.syncHud();
    expect(layouts).toEqual([{ slots: { map: { x: 900, y: 50, w: 300, h: 200, visible: true } } }]);
    expect(changes()).toEqual([]);
  });

  it('takes over a HUD left by an earlier page: hears its page load again and hides it when not wanted', async () => {
    // The main page reloaded: its new manager finds the HUD the old one showed.
    bus.openWindows.set('overlay-hud', { label: 'overlay-hud' });
    await manager.setHudBounds(bounds);
    await manager.registerSlot('map');
    expect(callsOf('plugin:webview|create_webview_window')).toEqual([]);
    expect(callsOf('plugin:window|hide')).toHaveLength(1);
    layouts.length = 0;
    await bus.window('overlay-hud').emit('overlay:ready', { kind: 'hud' });
    await manager.syncHud();
    expect(layouts).toEqual([{ slots: { map: { x: 0, y: 0, w: 0, h: 0, visible: false } } }]);
  });

  it('closes the windows an earlier page left when this page has no slot for the HUD', async () => {
    bus.openWindows.set('overlay-hud', { label: 'overlay-hud' });
    bus.openWindows.set('overlay-edit', { label: 'overlay-edit' });
    await manager.settleLeftWindows();
    expect([...bus.openWindows.keys()]).not.toContain('overlay-hud');
    expect([...bus.openWindows.keys()]).not.toContain('overlay-edit');
    // With a slot already registered the HUD is this page's: it stays and gets this page's layout.
    bus.openWindows.set('overlay-hud', { label: 'overlay-hud' });
    await manager.registerSlot('map');
    await manager.settleLeftWindows();
    expect(bus.openWindows.has('overlay-hud')).toBe(true);
    expect(layouts.at(-1)).toEqual({ slots: { map: { x: 0, y: 0, w: 0, h: 0, visible: false } } });
  });

  it('sends hit rectangles again at the next pass when the host did not take them', async () => {
    await shownMap();
    bus.handle('set_overlay_hit_regions', () => {
      throw new Error('lost');
    });
    await manager.setSlotInteractive('map', true);
    bus.handle('set_overlay_hit_regions', () => null);
    await manager.syncHud();
    const whole = [{ x: 1000, y: 100, w: 300, h: 200 }];
    expect(sentRects()).toEqual([whole, whole]);
    await manager.syncHud();
    expect(sentRects()).toHaveLength(2);
  });

  it('goes on past failing window calls and commands', async () => {
    for (const command of [
      'configure_overlay_window',
      'plugin:window|set_ignore_cursor_events',
      'plugin:window|show',
    ]) {
      bus.handle(command, () => {
        throw new Error('refused');
      });
    }
    await shownMap();
    await manager.setSlotInteractive('map', true);
    expect(sentRects().at(-1)).toEqual([{ x: 1000, y: 100, w: 300, h: 200 }]);
  });

  it('opens the layout editor focused and taking clicks, moves it when open, and closes it', async () => {
    await manager.openOverlayEditor({ x: 10.4, y: 20, w: 1599.6, h: 900 });
    expect(bus.openWindows.get('overlay-edit')).toEqual({
      label: 'overlay-edit',
      url: 'overlay.html?overlay=edit',
      title: 'Overlay Layout',
      x: 10,
      y: 20,
      width: 1600,
      height: 900,
      transparent: true,
      decorations: false,
      alwaysOnTop: true,
      skipTaskbar: true,
      resizable: false,
      focus: true,
      shadow: false,
      visible: true,
    });
    expect(changes()).toEqual([
      'plugin:webview|create_webview_window',
      'configure_overlay_window',
      'plugin:window|set_position',
      'plugin:window|set_size',
      'plugin:window|set_focus',
    ]);
    expect(callsOf('configure_overlay_window')).toEqual([{ label: 'overlay-edit', interactive: true }]);
    bus.calls.length = 0;
    await manager.openOverlayEditor({ x: 0, y: 0, w: 800, h: 600 });
    expect(changes()).toEqual([
      'plugin:window|set_position',
      'plugin:window|set_size',
      'plugin:window|show',
      'plugin:window|set_focus',
    ]);
    expect(callsOf('plugin:window|set_size')).toEqual([
      { label: 'overlay-edit', width: 800, height: 600, units: 'physical' },
    ]);
    await manager.closeOverlayEditor();
    expect(bus.openWindows.has('overlay-edit')).toBe(false);
    bus.calls.length = 0;
    await manager.closeOverlayEditor();
    expect(changes()).toEqual([]);
  });

  it('does nothing outside the desktop host', async () => {
    inDesktop(false);
    await manager.setHudBounds(bounds);
    await manager.registerSlot('map');
    await manager.resizeSlot('map', 300, 200);
    await manager.placeSlot('map', 1000, 100);
    await manager.setSlotInteractive('map', true);
    await manager.syncHud();
    await manager.openOverlayEditor(bounds);
    await manager.closeOverlayEditor();
    await manager.removeSlot('map');
    expect(bus.calls).toEqual([]);
    expect(layouts).toEqual([]);
  });
});
