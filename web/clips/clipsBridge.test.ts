// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { createFakeShell, type FakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { clips, fileUrl, readChunkBytes, readWholeFile } from './clipsBridge';

let shell: FakeShell;

beforeEach(() => {
  shell = createFakeShell();
  setShellForTests(shell);
});

afterEach(() => setShellForTests(undefined));

const lastCall = () => shell.bus.calls[shell.bus.calls.length - 1];

describe('command wrappers', () => {
  const meta = { v: 1, kind: 'import', source: 'holiday.mov' };
  const dialogTexts = {
    title: 'Importar vídeos',
    filter: 'Vídeos',
    accept: 'Abrir',
    reject: 'Cancelar',
    fileName: 'Nombre de archivo:',
    fileType: 'Tipo de archivo:',
    lookIn: 'Buscar en:',
  };
  const cases: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
    ['open', () => clips.open('/videos'), 'clips_open', { folder: '/videos' }],
    ['list', () => clips.list(), 'clips_list', {}],
    ['size', () => clips.size('video:1'), 'clips_size', { path: 'video:1' }],
    ['readEdit', () => clips.readEdit('/videos/a.mp4'), 'clips_read_edit', { path: '/videos/a.mp4' }],
    [
      'writeEdit',
      () => clips.writeEdit('/videos/a.mp4', '{"v":1}'),
      'clips_write_edit',
      { path: '/videos/a.mp4', json: '{"v":1}' },
    ],
    [
      'trash',
      () => clips.trash(['/videos/a.mp4', '/videos/b.mp4']),
      'clips_trash',
      { paths: ['/videos/a.mp4', '/videos/b.mp4'] },
    ],
    ['importAudio', () => clips.importAudio(), 'clips_import_audio', {}],
    [
      'importAudio with its dialog texts',
      () => clips.importAudio({ ...dialogTexts, title: 'Añadir música' }),
      'clips_import_audio',
      { labels: JSON.stringify({ ...dialogTexts, title: 'Añadir música' }) },
    ],
    ['reveal', () => clips.reveal('/videos/a.mp4'), 'clips_reveal', { path: '/videos/a.mp4' }],
    ['importPick', () => clips.importPick(), 'clips_import_pick', {}],
    [
      'importPick with its dialog texts',
      () => clips.importPick(dialogTexts),
      'clips_import_pick',
      { labels: JSON.stringify(dialogTexts) },
    ],
    [
      'importCopy',
      () => clips.importCopy('video:2', meta),
      'clips_import_copy',
      { token: 'video:2', meta: JSON.stringify(meta) },
    ],
    ['exportBegin', () => clips.exportBegin(), 'clips_export_begin', {}],
    ['importBegin', () => clips.importBegin('clip.mp4'), 'clips_import_begin', { name: 'clip.mp4' }],
  ];

  it.each(cases)(
    '%s calls its command with its arguments and answers its result',
    async (_, call, command, args) => {
      shell.bus.handle(command, () => 'answer');
      const answer = await call();
      expect(lastCall()).toMatchObject({ command, args });
      if (command.endsWith('_begin')) expect(answer).toMatchObject({ id: 'answer' });
      else expect(answer).toBe('answer');
    },
  );

  it('rethrows the host error text', async () => {
    shell.bus.handle('clips_list', () => {
      throw new Error('no clips folder open');
    });
    await expect(clips.list()).rejects.toThrow('no clips folder open');
  });

  it('answers a read as bytes', async () => {
    shell.bus.handle('clips_read', () => new Uint8Array([1, 2, 3]).buffer);
    expect(await clips.read('/videos/a.mp4', 10, 3)).toEqual(new Uint8Array([1, 2, 3]));
    expect(lastCall().args).toEqual({ path: '/videos/a.mp4', offset: 10, len: 3 });
  });

  it('gives the asset address of a file', () => {
    expect(fileUrl('/videos/a b.mp4')).toBe('asset://localhost/' + encodeURIComponent('/videos/a b.mp4'));
  });
});

describe('ClipWriter', () => {
  beforeEach(() => shell.bus.handle('clips_export_begin', () => 'export-7'));

  it('sends each chunk as the raw body with its session and position, and finishes and aborts by id', async () => {
    shell.bus.handle('clips_export_write', () => null);
    shell.bus.handle('clips_export_finish', () => '/videos/edit-1.mp4');
    shell.bus.handle('clips_export_abort', () => null);
    const writer = await clips.exportBegin();
    const stream = writer.writable.getWriter();
    await stream.write({ data: new Uint8Array([9, 8]), position: 0 });
    await stream.write({ data: new Uint8Array([7]), position: 4294967296 });
    const writes = shell.bus.calls.filter((call) => call.command === 'clips_export_write');
    expect(writes.map(({ body, headers }) => ({ body: [...body!], headers }))).toEqual([
      { body: [9, 8], headers: { 'x-export-id': 'export-7', 'x-position': '0' } },
      { body: [7], headers: { 'x-export-id': 'export-7', 'x-position': '4294967296' } },
    ]);

    expect(await writer.finish({ v: 1, kind: 'edit' }, '/videos/a.mp4')).toBe('/videos/edit-1.mp4');
    expect(lastCall().args).toEqual({
      id: 'export-7',
      meta: '{"v":1,"kind":"edit"}',
      replace: '/videos/a.mp4',
    });
    await writer.finish();
    expect(lastCall().args).toEqual({ id: 'export-7', meta: null, replace: null });
    await writer.abort();
    expect(lastCall()).toMatchObject({ command: 'clips_export_abort', args: { id: 'export-7' } });
  });

  it('writes in order, keeps the first failure and sends no later write', async () => {
    const positions: string[] = [];
    let release!: () => void;
    const firstHeld = new Promise<void>((resolve) => (release = resolve));
    shell.bus.handle('clips_export_write', async (_, call) => {
      const position = call.headers!['x-position'];
      positions.push(position);
      if (position === '0') await firstHeld;
      if (position === '10') throw new Error('disk full');
      return null;
    });
    const writer = await clips.exportBegin();
    const first = writer.write(new Uint8Array(10), 0);
    const second = writer.write(new Uint8Array(5), 10);
    const third = writer.write(new Uint8Array(5), 15);
    expect(positions).toEqual([]);
    await Promise.resolve();
    release();
    await first;
    await expect(second).rejects.toThrow('disk full');
    await expect(third).rejects.toThrow('disk full');
    expect(positions).toEqual(['0', '10']);
    expect(writer.failed()?.message).toBe('disk full');
    await expect(
      writer.writable.getWriter().write({ data: new Uint8Array(1), position: 20 }),
    ).rejects.toThrow('disk full');
    expect(positions).toEqual(['0', '10']);
  });
});

describe('readWholeFile', () => {
  it('reads 40 MiB in three reads of at most 16 MiB from the start', async () => {
    const size = 40 * 1024 * 1024;
    const file = new Uint8Array(size);
    for (let i = 0; i < size; i += 4096) file[i] = (i / 4096) % 251;
    shell.bus.handle(
      'clips_read',
      ({ offset, len }) => file.slice(Number(offset), Number(offset) + Number(len)).buffer,
    );
    const whole = await readWholeFile('import:1', size);
    expect(shell.bus.calls.map((call) => call.args)).toEqual([
      { path: 'import:1', offset: 0, len: readChunkBytes },
      { path: 'import:1', offset: readChunkBytes, len: readChunkBytes },
      { path: 'import:1', offset: 2 * readChunkBytes, len: size - 2 * readChunkBytes },
    ]);
    expect(whole.length).toBe(size);
    expect(whole.findIndex((byte, i) => byte !== file[i])).toBe(-1);
  });

  it('fails on a file shorter than the size it was listed with, rather than answering zeros', async () => {
    shell.bus.handle('clips_read', ({ offset }) =>
      offset === 0 ? new Uint8Array(100).buffer : new ArrayBuffer(0),
    );
    await expect(readWholeFile('/videos/a.mp4', 200)).rejects.toThrow(
      'unexpected end of /videos/a.mp4 at 100 of 200 bytes',
    );
  });
});
