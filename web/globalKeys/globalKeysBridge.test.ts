import { afterEach, describe, expect, it } from 'vitest';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { createGlobalKeysBridge } from './globalKeysBridge';

const inDesktop = (on: boolean) => {
  if (on) Object.assign(window, { __NIMBRA_INTERNALS__: {} });
  else delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
};

afterEach(() => {
  inDesktop(false);
  setShellForTests(undefined);
});

describe('globalKeysBridge', () => {
  it('watches the status once, listening before it asks', async () => {
    inDesktop(true);
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    bus.handle('global_keys_status', () => {
      // A change that arrives while the answer is on its way is overwritten by it.
      bus.hostEmit('global-keys-status', { state: 'error', detail: 'old' });
      return { state: 'ok', detail: null };
    });
    const bridge = createGlobalKeysBridge();
    expect(bridge.globalKeysState()).toEqual({ state: 'starting' });
    await Promise.all([bridge.watchGlobalKeysStatus(), bridge.watchGlobalKeysStatus()]);
    expect(bus.calls.filter((call) => call.command === 'global_keys_status')).toHaveLength(1);
    expect(bridge.globalKeysState()).toEqual({ state: 'ok' });
    bus.hostEmit('global-keys-status', { state: 'error', detail: 'no display' });
    expect(bridge.globalKeysState()).toEqual({ state: 'error', detail: 'no display' });
  });

  it('hands on key events and the held keys; failures of the watch are swallowed', async () => {
    inDesktop(true);
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    bus.handle('global_keys_held', () => ['KeyV']);
    bus.handle('global_keys_status', () => {
      throw new Error('gone');
    });
    const bridge = createGlobalKeysBridge();
    const keys: unknown[] = [];
    await bridge.onGlobalKey((key) => keys.push(key));
    bus.hostEmit('global-key', { code: 'Mouse4', down: true });
    expect(keys).toEqual([{ code: 'Mouse4', down: true }]);
    expect(await bridge.heldGlobalKeys()).toEqual(['KeyV']);
    await bridge.watchGlobalKeysStatus();
    expect(bridge.globalKeysState()).toEqual({ state: 'starting' });
    await bridge.openInputMonitoringSettings();
  });

  it('is unsupported in a browser and calls nobody', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    const bridge = createGlobalKeysBridge();
    await bridge.watchGlobalKeysStatus();
    await bridge.openInputMonitoringSettings();
    expect(bridge.globalKeysState()).toEqual({ state: 'unsupported' });
    expect(bus.calls).toEqual([]);
  });

  it('answers with promises outside the desktop shell: the held keys reject, the key events never come', async () => {
    setShellForTests(null);
    const bridge = createGlobalKeysBridge();
    let held: Promise<string[]> | undefined;
    let subscribed: Promise<() => void> | undefined;
    expect(() => {
      held = bridge.heldGlobalKeys();
      subscribed = bridge.onGlobalKey(() => undefined);
    }).not.toThrow();
    await expect(held).rejects.toThrow('not running in the desktop app');
    const unlisten = await subscribed!;
    expect(unlisten()).toBeUndefined();
  });
});
