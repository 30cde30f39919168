import { afterEach, describe, expect, it, vi } from 'vitest';
import { createFakeBus, createFakeShell } from './fakeShell';
import { getShell, setShellForTests } from './shell';
import { focusChangedEvent, onFocusChanged, windowOf } from './window';

describe('getShell', () => {
  afterEach(() => {
    delete window.__NIMBRA_INTERNALS__;
    setShellForTests(undefined);
  });

  it('is null in a plain browser and wraps the internals in the desktop host', async () => {
    expect(getShell()).toBeNull();
    const internals = {
      metadata: { currentWindow: { label: 'popout-map' }, pageConfig: { serviceOrigin: 'https://x.test' } },
      invoke: vi.fn().mockResolvedValue('ok'),
      convertFileSrc: (path: string) => 'asset://localhost/' + encodeURIComponent(path),
      listen: vi.fn().mockReturnValue(7),
      unlisten: vi.fn(),
      emit: vi.fn().mockResolvedValue(null),
      emitTo: vi.fn().mockResolvedValue(null),
    };
    window.__NIMBRA_INTERNALS__ = internals;
    const shell = getShell()!;
    expect(shell.windowLabel).toBe('popout-map');
    expect(shell.pageConfig).toEqual({ serviceOrigin: 'https://x.test' });
    await shell.invokeBytes('clips_export_write', new Uint8Array([1]), { 'x-export-id': '3' });
    expect(internals.invoke).toHaveBeenCalledWith('clips_export_write', new Uint8Array([1]), {
      headers: { 'x-export-id': '3' },
    });
    const unlisten = await shell.listen('global-key', () => {});
    unlisten();
    expect(internals.unlisten).toHaveBeenCalledWith('global-key', 7);
    expect(shell.assetUrl('/tmp/a b.mp4')).toBe('asset://localhost/%2Ftmp%2Fa%20b.mp4');
  });
});

describe('the fake shell', () => {
  it('answers from handlers and rejects with the error text', async () => {
    const shell = createFakeShell();
    shell.bus.handle('host_platform', () => 'linux');
    shell.bus.handle('clips_open', () => {
      throw new Error('not a folder');
    });
    await expect(shell.invoke('host_platform')).resolves.toBe('linux');
    await expect(shell.invoke('clips_open', { folder: '/x' })).rejects.toBe('not a folder');
    await expect(shell.invoke('Greet')).rejects.toBe('Command Greet not found');
    shell.bus.handle('clips_export_write', () => null);
    shell.bus.handle('clips_export_write', () => null);
    await shell.invokeBytes('clips_export_write', new Uint8Array([5, 6]).subarray(1), { 'x-position': '0' });
    expect(shell.bus.calls.at(-1)).toMatchObject({
      body: new Uint8Array([6]),
      headers: { 'x-position': '0' },
    });
  });

  it('delivers events to every window or only the named one', async () => {
    const bus = createFakeBus();
    const main = bus.window('main');
    const overlay = bus.window('overlay-hud');
    const seen: string[] = [];
    const stop = await main.listen<number>('overlay:tick', (e) => seen.push('main ' + e.payload));
    await overlay.listen<number>('overlay:tick', (e) => seen.push('overlay ' + e.payload));
    bus.hostEmit('overlay:tick', 1);
    await overlay.emitTo('main', 'overlay:tick', 2);
    stop();
    await main.emit('overlay:tick', 3);
    expect(seen).toEqual(['main 1', 'overlay 1', 'main 2', 'overlay 3']);
    await expect(main.emit('bad name')).rejects.toThrow('invalid event name');
  });

  it("tells a window's own pages of its focus changes, which is_focused then answers", async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    const seen: boolean[] = [];
    const stop = await onFocusChanged((focused) => seen.push(focused));
    await bus.window('overlay-hud').listen(focusChangedEvent, () => seen.push(true));
    bus.setFocused('main', false);
    expect(await windowOf().isFocused()).toBe(false);
    expect(await windowOf('overlay-hud').isFocused()).toBe(true);
    // A payload that is no focus state says nothing.
    bus.hostEmit(focusChangedEvent, 'yes', 'main');
    bus.setFocused('main', true);
    stop();
    bus.setFocused('main', false);
    expect(seen).toEqual([false, true]);
    setShellForTests(undefined);
  });
});
