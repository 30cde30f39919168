// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest';
import { createFakeBus } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { desktopMapImageStore } from './mapImageStore';

const CONFIG = '/config/corvane';

function desktopDisk() {
  const bus = createFakeBus();
  const files = new Map<string, Uint8Array>();
  const writes: string[] = [];
  bus.handle('plugin:path|resolve_directory', () => CONFIG);
  bus.handle('plugin:fs|mkdir', ({ path }) => void writes.push(`mkdir ${path}`));
  bus.handle('plugin:fs|read_text_file', ({ path }) => {
    const bytes = files.get(path as string);
    if (!bytes) throw new Error('failed to open file');
    return new TextDecoder().decode(bytes);
  });
  bus.handle('plugin:fs|read_file', ({ path }) => {
    const bytes = files.get(path as string);
    if (!bytes) throw new Error('failed to open file');
    return bytes.buffer;
  });
  bus.handle('plugin:fs|write_text_file', ({ path, data }) => {
    writes.push(`text ${path} "${data}"`);
    files.set(path as string, new TextEncoder().encode(data as string));
  });
  bus.handle('plugin:fs|write_file', (_, call) => {
    const path = decodeURIComponent(call.headers!['x-fs-path']);
    writes.push(`bytes ${path}`);
    files.set(path, call.body!);
  });
  setShellForTests(bus.window('main'));
  return { files, writes };
}

afterEach(() => setShellForTests(undefined));

const FOLDER = `${CONFIG}/map-cache`;

describe('desktopMapImageStore', () => {
  it('writes an empty hash, then the picture, then the hash, and reads the copy back', async () => {
    const { writes } = desktopDisk();
    const store = desktopMapImageStore();
    await store.put('postals', 'h1', new Blob([new Uint8Array([1, 2, 3])], { type: 'image/png' }));
    expect(writes).toEqual([
      `mkdir ${FOLDER}`,
      `text ${FOLDER}/postals.hash ""`,
      `bytes ${FOLDER}/postals.png`,
      `text ${FOLDER}/postals.hash "h1"`,
    ]);
    const copy = await store.get('postals');
    expect(copy?.hash).toBe('h1');
    expect([...new Uint8Array(await copy!.picture.arrayBuffer())]).toEqual([1, 2, 3]);
  });

  it('counts no copy without a hash file or with an empty one, although the picture exists', async () => {
    const { files } = desktopDisk();
    const store = desktopMapImageStore();
    files.set(`${FOLDER}/plain.png`, new Uint8Array([9]));
    expect(await store.get('plain')).toBeNull();
    files.set(`${FOLDER}/plain.hash`, new Uint8Array());
    expect(await store.get('plain')).toBeNull();
  });

  it('drops a copy by emptying its hash file', async () => {
    const { writes } = desktopDisk();
    const store = desktopMapImageStore();
    await store.put('plain', 'h', new Blob([new Uint8Array([1])]));
    await store.drop('plain');
    expect(writes.at(-1)).toBe(`text ${FOLDER}/plain.hash ""`);
    expect(await store.get('plain')).toBeNull();
  });

  it('rejects when the hash names a copy whose picture cannot be read', async () => {
    const { files } = desktopDisk();
    files.set(`${FOLDER}/plain.hash`, new TextEncoder().encode('h'));
    await expect(desktopMapImageStore().get('plain')).rejects.toThrow();
  });
});
