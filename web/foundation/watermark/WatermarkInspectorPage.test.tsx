import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../../i18n/I18nProvider';
import { apiClient } from '../api/apiClient';
import { ApiError } from '../api/errors';
import { encodeWatermarkTile, TILE_SIZE } from './watermarkCodec';
import { WatermarkInspectorPage } from './WatermarkInspectorPage';

interface Pixels {
  width: number;
  height: number;
  rgba: Uint8ClampedArray;
}

// A capture of `id`'s tiles over black, as the screen holds it.
function capture(id: bigint, width = 128, height = 128): Pixels {
  const tile = encodeWatermarkTile(id);
  const rgba = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const from = ((y % TILE_SIZE) * TILE_SIZE + (x % TILE_SIZE)) * 4;
      rgba.fill(
        tile[from + 3] ? Math.round(tile[from] / 255) : 0,
        (y * width + x) * 4,
        (y * width + x) * 4 + 3,
      );
      rgba[(y * width + x) * 4 + 3] = 255;
    }
  }
  return { width, height, rgba };
}

const flat = (width: number, height: number): Pixels => ({
  width,
  height,
  rgba: new Uint8ClampedArray(width * height * 4).fill(90),
});

// jsdom decodes no images: each test file's pixels are handed out by name, and a file not listed is no image.
const files = new Map<string, Pixels>();
const addresses = { made: [] as string[], released: [] as string[] };

beforeEach(() => {
  localStorage.setItem('tolvo-locale', 'en');
  files.clear();
  addresses.made = [];
  addresses.released = [];
  vi.stubGlobal('createImageBitmap', async (file: File, options: ImageBitmapOptions) => {
    expect(options).toMatchObject({ colorSpaceConversion: 'none' });
    const pixels = files.get(file.name);
    if (!pixels) throw new DOMException('The source image could not be decoded.', 'InvalidStateError');
    return { width: pixels.width, height: pixels.height, close: () => {}, pixels };
  });
  let drawn: Pixels;
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
    drawImage: (bitmap: { pixels: Pixels }) => (drawn = bitmap.pixels),
    getImageData: () => ({ width: drawn.width, height: drawn.height, data: drawn.rgba }),
  } as unknown as CanvasRenderingContext2D);
  URL.createObjectURL = (file: Blob) => {
    const address = 'blob:' + (file as File).name;
    addresses.made.push(address);
    return address;
  };
  URL.revokeObjectURL = (address: string) => void addresses.released.push(address);
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  localStorage.clear();
});

function open() {
  const view = render(() => (
    <I18nProvider>
      <WatermarkInspectorPage />
    </I18nProvider>
  ));
  const input = view.container.querySelector<HTMLInputElement>('input[type="file"]')!;
  return { ...view, input };
}

function pick(input: HTMLInputElement, name: string, pixels?: Pixels) {
  if (pixels) files.set(name, pixels);
  const file = new File(['x'], name, { type: 'image/png' });
  Object.defineProperty(input, 'files', { configurable: true, value: [file] });
  fireEvent.change(input);
}

const owner = { name: 'Olga', image: '', discordId: 'discord-olga', robloxId: 'roblox-olga' };
const rowValue = (label: string) => screen.getByText(label).nextElementSibling?.textContent;

describe('WatermarkInspectorPage', () => {
  it('reads a capture, looks the id up and shows the account with every reading', async () => {
    const resolve = vi.spyOn(apiClient, 'resolveWatermark').mockResolvedValue({ match: owner });
    const { input } = open();
    expect(input.accept).toBe('image/png,image/jpeg,image/webp');
    pick(input, 'leak.png', capture(18446744073709551615n));
    expect(await screen.findByText('Olga')).toBeTruthy();
    expect(resolve).toHaveBeenCalledWith('18446744073709551615');
    expect(rowValue('Checksum (CRC-16)')).toBe('Valid');
    expect(rowValue('Identifier')).toBe('18446744073709551615');
    expect(rowValue('Discord ID')).toBe('discord-olga');
    expect(rowValue('Roblox ID')).toBe('roblox-olga');
    expect(rowValue('Confidence')).toBe('100%');
    expect(rowValue('Signal')).toBe('0.50 / 0.5');
    expect(rowValue('Tile origin')).toBe('0, 0');
    expect(rowValue('Tiles averaged')).toBe('4');
    expect(screen.getByText('leak.png')).toBeTruthy();
    // Emptied, so the same file can be picked again.
    expect(input.value).toBe('');
  });

  it.each([
    [
      'a refused look-up',
      () => Promise.reject(new ApiError('forbidden', 403, 'forbidden', null)),
      'The account lookup failed.',
    ],
    [
      'no account',
      () => Promise.resolve({}),
      'No account has this identifier. The capture may not come from this server.',
    ],
    [
      'an ambiguous match',
      () => Promise.resolve({ match: owner, ambiguous: true }),
      'More than one correction fit the checksum, so this match may be wrong.',
    ],
  ])('shows %s', async (_, answer, text) => {
    vi.spyOn(apiClient, 'resolveWatermark').mockImplementation(answer);
    pick(open().input, 'leak.png', capture(5n));
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it.each([
    ['a picture without the pattern', flat(200, 100), 'No watermark found in this image.'],
    [
      'a picture under 64 pixels high',
      flat(500, 63),
      'The image is too small to hold the pattern (at least 64×64 px).',
    ],
    ['a file that is no image', undefined, "That file couldn't be read as an image."],
  ])('for %s shows its message and looks nothing up', async (_, pixels, text) => {
    const resolve = vi.spyOn(apiClient, 'resolveWatermark');
    pick(open().input, 'picture.png', pixels);
    expect(await screen.findByText(new RegExp('^' + text.replace(/[().×]/g, '\\$&')))).toBeTruthy();
    expect(screen.queryByText('Identifier')).toBeNull();
    expect(resolve).not.toHaveBeenCalled();
  });

  it('shows only the latest file, and releases each preview for the next file and on close', async () => {
    let answerFirst: (value: object) => void = () => {};
    vi.spyOn(apiClient, 'resolveWatermark')
      .mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce({ match: { ...owner, name: 'Second' } });
    const { input, unmount } = open();
    pick(input, 'first.png', capture(1n));
    await vi.waitFor(() => expect(apiClient.resolveWatermark).toHaveBeenCalledTimes(1));
    pick(input, 'second.png', capture(2n));
    expect(await screen.findByText('Second')).toBeTruthy();
    answerFirst({ match: { ...owner, name: 'First' } });
    await Promise.resolve();
    expect(screen.queryByText('First')).toBeNull();
    expect(addresses.released).toEqual(['blob:first.png']);
    unmount();
    expect(addresses.released).toEqual(['blob:first.png', 'blob:second.png']);
  });

  it('takes the first dropped file, and "Check another capture" returns to the drop zone', async () => {
    vi.spyOn(apiClient, 'resolveWatermark').mockResolvedValue({ match: owner });
    const { container } = open();
    files.set('dropped.png', capture(9n));
    const zone = container.querySelector('[data-inspector-drop]')!;
    fireEvent.dragOver(zone);
    expect(zone.hasAttribute('data-dragging')).toBe(true);
    const dropped = [new File(['x'], 'dropped.png'), new File(['x'], 'other.png')];
    fireEvent.drop(zone, { dataTransfer: { files: dropped } });
    expect(await screen.findByText('Olga')).toBeTruthy();
    fireEvent.click(screen.getByText('Check another capture'));
    expect(container.querySelector('[data-inspector-drop]')).toBeTruthy();
    expect(addresses.released).toEqual(['blob:dropped.png']);
  });
});
