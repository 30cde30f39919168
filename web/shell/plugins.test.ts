// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { appVersion } from './app';
import { ask, open, save } from './dialog';
import { currentDeepLinks, onOpenUrl } from './deepLink';
import { readFile, writeFile, writeTextFile } from './fs';
import { openUrl } from './opener';
import { join, resolveDirectory } from './path';
import { exit, relaunch } from './process';
import { createFakeBus } from './fakeShell';
import { setShellForTests } from './shell';
import { createWebviewWindow, openWebviewWindow } from './webviewWindow';
import { windowOf } from './window';

afterEach(() => setShellForTests(undefined));

describe('plug-in modules', () => {
  it('name the host commands and arguments the shell answers', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    const calls: [() => Promise<unknown>, string, Record<string, unknown>][] = [
      [() => appVersion(), 'plugin:app|version', {}],
      [() => windowOf().setPosition({ x: 10, y: 20 }), 'plugin:window|set_position', { x: 10, y: 20 }],
      [
        () => windowOf('overlay-hud').setPosition({ x: 1920, y: 0 }, 'physical'),
        'plugin:window|set_position',
        { label: 'overlay-hud', x: 1920, y: 0, units: 'physical' },
      ],
      [
        () => windowOf().setSize({ width: 1280, height: 720 }, 'physical'),
        'plugin:window|set_size',
        { width: 1280, height: 720, units: 'physical' },
      ],
      [
        () => windowOf('popout-map').setSize({ width: 300, height: 200 }),
        'plugin:window|set_size',
        { label: 'popout-map', width: 300, height: 200 },
      ],
      [() => windowOf().toggleMaximize(), 'plugin:window|toggle_maximize', {}],
      [
        () => windowOf('overlay-hud').setIgnoreCursorEvents(true),
        'plugin:window|set_ignore_cursor_events',
        { label: 'overlay-hud', value: true },
      ],
      [
        () => createWebviewWindow('overlay-hud', { url: 'overlay.html?overlay=hud', transparent: true }),
        'plugin:webview|create_webview_window',
        { options: { url: 'overlay.html?overlay=hud', transparent: true, label: 'overlay-hud' } },
      ],
      [
        () => resolveDirectory('AppConfig', 'settings.json'),
        'plugin:path|resolve_directory',
        { directory: 'AppConfig', path: 'settings.json' },
      ],
      [() => join('a', 'b'), 'plugin:path|join', { paths: ['a', 'b'] }],
      [
        () => writeTextFile('/c/settings.json', '{}'),
        'plugin:fs|write_text_file',
        { path: '/c/settings.json', data: '{}', append: false },
      ],
      [() => openUrl('https://corvane.app'), 'plugin:opener|open_url', { url: 'https://corvane.app' }],
      [() => ask('Leave?'), 'plugin:dialog|message', { message: 'Leave?', buttons: 'yesNo' }],
      [
        () => open({ filters: [{ name: 'JSON', extensions: ['json'] }] }),
        'plugin:dialog|open',
        { filters: [{ name: 'JSON', extensions: ['json'] }], multiple: false },
      ],
      [() => save(), 'plugin:dialog|save', {}],
      [() => exit(3), 'plugin:process|exit', { code: 3 }],
      [() => relaunch(), 'plugin:process|restart', {}],
      [() => currentDeepLinks(), 'plugin:deep-link|get_current', {}],
    ];
    for (const [call, command, args] of calls) {
      bus.handle(command, () => null);
      await call();
      expect(bus.calls.at(-1)).toMatchObject({ command, args });
    }
  });

  it('move bytes as raw bodies with the path in a header', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    bus.handle('plugin:fs|write_file', () => null);
    bus.handle('plugin:fs|read_file', () => new Uint8Array([1, 2]).buffer);
    await writeFile('/c/backup 1.json', new Uint8Array([7, 8]));
    expect(bus.calls.at(-1)).toMatchObject({
      body: new Uint8Array([7, 8]),
      headers: { 'x-fs-path': '%2Fc%2Fbackup%201.json' },
    });
    expect(await readFile('/c/x')).toEqual(new Uint8Array([1, 2]));
  });

  it('hear the links of later starts', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    const heard: string[][] = [];
    const stop = await onOpenUrl((urls) => heard.push(urls));
    bus.hostEmit('deep-link://new-url', ['tolvo://auth?token=t']);
    stop();
    bus.hostEmit('deep-link://new-url', ['tolvo://late']);
    expect(heard).toEqual([['tolvo://auth?token=t']]);
  });

  it('fail outside the desktop host', async () => {
    setShellForTests(null);
    await expect(appVersion()).rejects.toThrow('not running in the desktop app');
    await expect(writeFile('/x', new Uint8Array())).rejects.toThrow('not running in the desktop app');
  });

  it('open a window and wait for the host to tell it was made, or why not', async () => {
    const bus = createFakeBus();
    setShellForTests(bus.window('main'));
    const heardBy = (label: string) => {
      const heard: string[] = [];
      void bus.window(label).listen('nimbra://created', (event) => heard.push(JSON.stringify(event.payload)));
      return heard;
    };
    const popout = heardBy('popout-map');
    expect(await openWebviewWindow('overlay-edit', { url: 'overlay.html?overlay=edit' })).toBeNull();
    expect(bus.openWindows.get('overlay-edit')).toEqual({
      url: 'overlay.html?overlay=edit',
      label: 'overlay-edit',
    });
    expect(popout).toEqual([]);
    expect(await openWebviewWindow('overlay-edit', { url: 'index.html' })).toBe(
      'a window with the label overlay-edit already exists',
    );
    // Another window's outcome is not this one's.
    bus.handle('plugin:webview|create_webview_window', () => {
      bus.hostEmit('nimbra://created', { label: 'popout-map' }, 'main');
      throw new Error('bridge gone');
    });
    expect(await openWebviewWindow('overlay-hud', { url: 'overlay.html?overlay=hud' })).toBe('bridge gone');
    setShellForTests(null);
    expect(await openWebviewWindow('overlay-hud', { url: 'overlay.html' })).toBe(
      'not running in the desktop app',
    );
  });
});
