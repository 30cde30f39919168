import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BetaWatermark } from './BetaWatermark';
import { setWatermarkId } from './watermarkId';

const build = vi.hoisted(() => ({ beta: true }));
vi.mock('../../platform/version', async (original) => ({
  ...(await original<typeof import('../../platform/version')>()),
  get isBetaBuild() {
    return build.beta;
  },
}));

// jsdom draws nothing: the canvas answers a fixed address for whatever tile was put on it.
const drawn: Uint8ClampedArray[] = [];
beforeEach(() => {
  build.beta = true;
  drawn.length = 0;
  vi.stubGlobal(
    'ImageData',
    class {
      constructor(public data: Uint8ClampedArray) {}
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({
    putImageData: (image: { data: Uint8ClampedArray }) => drawn.push(image.data),
  } as unknown as CanvasRenderingContext2D);
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue('data:image/png;base64,VElMRQ==');
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  setWatermarkId(null);
  document.documentElement.style.removeProperty('zoom');
  Object.defineProperty(window, 'devicePixelRatio', { configurable: true, value: 1 });
});

const layer = () => document.querySelector<HTMLElement>('[data-beta-watermark]');

describe('BetaWatermark', () => {
  it('covers the window with the tile of the id, out of the way of the pointer and of screen readers', () => {
    setWatermarkId('12345');
    render(() => <BetaWatermark />);
    const style = layer()!.style;
    expect(layer()!.getAttribute('aria-hidden')).toBe('true');
    expect(style.zIndex).toBe('2147483647');
    expect(style.pointerEvents).toBe('none');
    expect(style.userSelect).toBe('none');
    expect(style.position).toBe('fixed');
    expect(style.backgroundImage).toContain('data:image/png;base64,VElMRQ==');
    expect(style.backgroundSize).toBe('64px 64px');
    expect(drawn).toHaveLength(1);
  });

  it('draws one tile pixel on each device pixel, following the ratio and the interface size', async () => {
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, value: 1.5 });
    document.documentElement.style.setProperty('zoom', '1.2');
    setWatermarkId('7');
    render(() => <BetaWatermark />);
    expect(layer()!.style.backgroundSize).toBe(`${64 / 1.8}px ${64 / 1.8}px`);

    document.documentElement.style.setProperty('zoom', '1');
    await vi.waitFor(() => expect(layer()!.style.backgroundSize).toBe(`${64 / 1.5}px ${64 / 1.5}px`));
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, value: 2 });
    window.dispatchEvent(new Event('resize'));
    expect(layer()!.style.backgroundSize).toBe('32px 32px');
  });

  it('follows the id: a new id makes a new tile, none removes the layer', () => {
    setWatermarkId('1');
    render(() => <BetaWatermark />);
    setWatermarkId('2');
    expect(drawn).toHaveLength(2);
    setWatermarkId(null);
    expect(layer()).toBeNull();
  });

  it.each([
    ['a release build', false, '12345'],
    ['an id of 21 digits', true, '123456789012345678901'],
    ['an id above 2^64 - 1', true, '18446744073709551616'],
    ['no id', true, null],
  ])('shows nothing for %s', (_, beta, id) => {
    build.beta = beta;
    setWatermarkId(id);
    render(() => <BetaWatermark />);
    expect(layer()).toBeNull();
  });

  it('shows nothing when the canvas fails', () => {
    vi.mocked(HTMLCanvasElement.prototype.getContext).mockReturnValue(null);
    setWatermarkId('3');
    render(() => <BetaWatermark />);
    expect(layer()).toBeNull();
  });
});
