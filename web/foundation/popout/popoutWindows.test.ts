import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, setInDesktopHost, type FakeBus } from '../../shell/fakeShell';
import { setShellForTests } from '../../shell/shell';
import {
  announcePopoutReady,
  closeThisPopout,
  openPopout,
  popoutPinned,
  sendToPopout,
  setPopoutPinned,
} from './popoutWindows';

let bus: FakeBus;
const commands = () => bus.calls.map((call) => call.command);
const lookups = () => commands().filter((command) => command === 'plugin:window|get_all_windows').length;
const heardBy = async (label: string, event: string) => {
  const heard: unknown[] = [];
  await bus.window(label).listen(event, (message) => heard.push(message.payload));
  return heard;
};

beforeEach(() => {
  setInDesktopHost(true);
  bus = createFakeBus();
  setShellForTests(bus.window('main'));
});

afterEach(() => {
  setInDesktopHost(false);
  setShellForTests(undefined);
  localStorage.clear();
  vi.useRealTimers();
});

describe('openPopout', () => {
  it('creates the window once for two quick requests, with its page, title and sizes', async () => {
    await Promise.all([openPopout('map'), openPopout('map')]);
    expect(commands().filter((command) => command === 'plugin:webview|create_webview_window')).toHaveLength(
      1,
    );
    expect(bus.openWindows.get('popout-map')).toMatchObject({
      label: 'popout-map',
      url: 'index.html?popout=map',
      title: 'Corvane — Map',
      width: 900,
      height: 700,
      minWidth: 420,
      minHeight: 320,
      resizable: true,
      decorations: true,
      transparent: false,
      skipTaskbar: false,
      focus: true,
      visible: true,
    });
    await openPopout('bodycams');
    expect(bus.openWindows.get('popout-bodycams')).toMatchObject({
      url: 'index.html?popout=bodycams',
      title: 'Corvane — Bodycams',
      width: 960,
      height: 620,
    });
  });

  it('restores, shows and focuses a minimised pop-out instead of making another', async () => {
    await openPopout('map');
    await bus.window('popout-map').invoke('plugin:window|minimize', {});
    bus.calls.length = 0;
    await openPopout('map');
    expect(bus.minimized.has('popout-map')).toBe(false);
    expect(commands()).toEqual([
      'plugin:window|get_all_windows',
      'plugin:window|unminimize',
      'plugin:window|show',
      'plugin:window|set_focus',
    ]);
    expect(bus.calls.slice(1).map((call) => call.args.label)).toEqual([
      'popout-map',
      'popout-map',
      'popout-map',
    ]);
  });

  it('does nothing outside the desktop host', async () => {
    setInDesktopHost(false);
    await openPopout('map');
    expect(bus.calls).toEqual([]);
  });
});

describe('sendToPopout', () => {
  it('reaches only its label, and nothing once the window is closed', async () => {
    const map = await heardBy('popout-map', 'popout:map');
    const cams = await heardBy('popout-bodycams', 'popout:map');
    const main = await heardBy('main', 'popout:map');
    await openPopout('map');
    await openPopout('bodycams');
    await sendToPopout('popout-map', 'popout:map', { players: [1] });
    expect([map, cams, main]).toEqual([[{ players: [1] }], [], []]);

    await bus.window('popout-map').invoke('plugin:window|close', {});
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.now() + 2001);
    await sendToPopout('popout-map', 'popout:map', { players: [2] });
    expect(map).toHaveLength(1);
  });

  it('looks a window up at most every two seconds, and again right after a failed send', async () => {
    await openPopout('map');
    bus.calls.length = 0;
    await sendToPopout('popout-map', 'popout:map', {});
    await sendToPopout('popout-map', 'popout:map', {});
    expect(lookups()).toBe(1);

    const main = bus.window('main');
    setShellForTests({ ...main, emitTo: () => Promise.reject(new Error('window gone')) });
    await expect(sendToPopout('popout-map', 'popout:map', {})).resolves.toBeUndefined();
    setShellForTests(main);
    await sendToPopout('popout-map', 'popout:map', {});
    expect(lookups()).toBe(2);
  });
});

describe('the pop-out page', () => {
  it('announces itself every second until ready, then stops', async () => {
    vi.useFakeTimers();
    const heard = await heardBy('main', 'popout:ready');
    let ready = false;
    const stop = announcePopoutReady('bodycams', () => ready);
    expect(heard).toEqual([{ kind: 'bodycams' }]);
    vi.advanceTimersByTime(2000);
    expect(heard).toHaveLength(3);
    ready = true;
    vi.advanceTimersByTime(3000);
    expect(heard).toHaveLength(3);
    stop();
  });

  it('stores the pin per kind and keeps its own window on top; closes its own window', async () => {
    await openPopout('map');
    setShellForTests(bus.window('popout-map'));
    expect(popoutPinned('map')).toBe(false);
    await setPopoutPinned('map', true);
    expect([popoutPinned('map'), popoutPinned('bodycams')]).toEqual([true, false]);
    expect(localStorage.getItem('tolvo-popout-map-pinned')).toBe('1');
    expect(bus.onTop.has('popout-map')).toBe(true);
    await setPopoutPinned('map', false);
    expect(localStorage.getItem('tolvo-popout-map-pinned')).toBe('0');
    expect(bus.onTop.has('popout-map')).toBe(false);
    await closeThisPopout();
    expect(bus.openWindows.has('popout-map')).toBe(false);
  });
});
