// Saving and opening a file: through the shell's dialogs and file plug-in in the desktop app, and through a
// download and a hidden file input in a browser, where a closed picker is noticed by the focus coming back.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { openFile, pickerCancelMs, saveFile } from './fileTransfer';

const json = { filterName: 'JSON', extensions: ['json'], mimeType: 'application/json' };
const filters = [{ name: 'JSON', extensions: ['json'] }];

describe('in the desktop app', () => {
  let shell: FakeShell;
  const commands = () => shell.bus.calls.map((call) => [call.command, call.args]);

  beforeEach(() => {
    Object.assign(window, { __NIMBRA_INTERNALS__: {} });
    shell = createFakeShell();
    setShellForTests(shell);
    shell.bus.handle('plugin:fs|write_text_file', () => null);
    shell.bus.handle('plugin:fs|read_text_file', () => 'text on disk');
  });

  afterEach(() => {
    delete (window as { __NIMBRA_INTERNALS__?: unknown }).__NIMBRA_INTERNALS__;
    setShellForTests(undefined);
  });

  it('writes the text to the path chosen in the save dialog', async () => {
    shell.bus.handle('plugin:dialog|save', () => '/tmp/out/whispers.json');
    expect(await saveFile('whispers.json', '{}', json)).toBe(true);
    expect(commands()).toEqual([
      ['plugin:dialog|save', { defaultPath: 'whispers.json', filters }],
      ['plugin:fs|write_text_file', { path: '/tmp/out/whispers.json', data: '{}', append: false }],
    ]);
  });

  it('writes bytes as a raw body', async () => {
    shell.bus.handle('plugin:dialog|save', () => '/tmp/out/a.bin');
    shell.bus.handle('plugin:fs|write_file', () => null);
    await saveFile('a.bin', new Uint8Array([1, 2, 3]), json);
    const write = shell.bus.calls.find((call) => call.command === 'plugin:fs|write_file')!;
    expect([...write.body!]).toEqual([1, 2, 3]);
    expect(write.headers).toEqual({ 'x-fs-path': encodeURIComponent('/tmp/out/a.bin') });
  });

  it('reads the file chosen in the open dialog', async () => {
    shell.bus.handle('plugin:dialog|open', () => '/tmp/in/whispers.json');
    expect(await openFile(json, 'text')).toBe('text on disk');
    expect(commands()).toEqual([
      ['plugin:dialog|open', { filters, multiple: false }],
      ['plugin:fs|read_text_file', { path: '/tmp/in/whispers.json' }],
    ]);
  });

  it('ends a cancelled dialog without touching a file', async () => {
    shell.bus.handle('plugin:dialog|save', () => null);
    shell.bus.handle('plugin:dialog|open', () => null);
    expect(await saveFile('whispers.json', '{}', json)).toBe(false);
    expect(await openFile(json, 'text')).toBeNull();
    expect(commands().map(([command]) => command)).toEqual(['plugin:dialog|save', 'plugin:dialog|open']);
  });

  it('rejects when the write fails', async () => {
    shell.bus.handle('plugin:dialog|save', () => '/read-only/whispers.json');
    shell.bus.handle('plugin:fs|write_text_file', () => {
      throw new Error('permission denied');
    });
    await expect(saveFile('whispers.json', '{}', json)).rejects.toThrow('permission denied');
  });
});

describe('in a browser', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('downloads the content under the name with the type', async () => {
    let blob: Blob | undefined;
    URL.createObjectURL = (made: Blob) => ((blob = made), 'blob:whispers');
    URL.revokeObjectURL = () => {};
    let clicked: HTMLAnchorElement | undefined;
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked = this;
    });
    expect(await saveFile('whispers.json', '{"a":1}', json)).toBe(true);
    expect(clicked?.download).toBe('whispers.json');
    expect(clicked?.href).toBe('blob:whispers');
    expect(blob?.type).toBe('application/json');
    expect(await blob?.text()).toBe('{"a":1}');
    expect(clicked?.isConnected).toBe(false);
  });

  // Clicking the hidden input opens the picker; the test then plays the member's answer on it.
  function pick(): Promise<HTMLInputElement> {
    return new Promise((resolve) => {
      vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (this: HTMLInputElement) {
        resolve(this);
      });
    });
  }
  const choose = (input: HTMLInputElement, file: File) => {
    Object.defineProperty(input, 'files', { value: [file] });
    input.dispatchEvent(new Event('change'));
  };

  it('reads the picked file, with the type and extension accepted', async () => {
    const picker = pick();
    const opened = openFile(json, 'text');
    const input = await picker;
    expect(input.accept).toBe('application/json,.json');
    window.dispatchEvent(new Event('focus'));
    choose(input, new File(['[1]'], 'whispers.json'));
    expect(await opened).toBe('[1]');
    expect(input.isConnected).toBe(false);
  });

  it('reads bytes', async () => {
    const picker = pick();
    const opened = openFile(json, 'bytes');
    choose(await picker, new File([new Uint8Array([7, 8])], 'a.bin'));
    expect([...((await opened) as Uint8Array)]).toEqual([7, 8]);
  });

  it('takes the focus coming back with no file within the wait as a cancel', async () => {
    vi.useFakeTimers();
    const picker = pick();
    const opened = openFile(json, 'text');
    const input = await picker;
    let answered = false;
    void opened.then(() => (answered = true));
    window.dispatchEvent(new Event('focus'));
    await vi.advanceTimersByTimeAsync(pickerCancelMs - 1);
    expect(answered).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await opened).toBeNull();
    expect(input.isConnected).toBe(false);
  });
});
