// The editor's picture over an engine that refuses a frame of the video until its first picture has come.
import { cleanup } from '@solidjs/testing-library';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { renderInApp } from '../foundation/feedback/inApp';
import { createFakeShell } from '../shell/fakeShell';
import { setShellForTests } from '../shell/shell';
import { drawVideoFrame } from './drawFrame';
import { testEdit } from './editFixtures';
import { EditorPreview } from './EditorPreview';
import { createEditorStore } from './editorStore';
import { clipEntry } from './libraryFixtures';

vi.mock('./drawFrame', () => ({ drawVideoFrame: vi.fn(async () => {}) }));
vi.mock('./editRenderer', () => ({ drawEditFrame: vi.fn() }));

let refusals: number;
let frames: number;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout'] });
  setShellForTests(createFakeShell());
  frames = 0;
  vi.stubGlobal(
    'VideoFrame',
    class {
      constructor() {
        frames++;
        if (refusals-- > 0) throw new DOMException('Invalid source state', 'InvalidStateError');
      }
      close() {}
    },
  );
  vi.stubGlobal(
    'OffscreenCanvas',
    class {
      constructor(
        public width: number,
        public height: number,
      ) {}
      getContext() {
        return {};
      }
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue({} as CanvasRenderingContext2D);
  vi.spyOn(HTMLMediaElement.prototype, 'readyState', 'get').mockReturnValue(2);
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  setShellForTests(undefined);
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  vi.mocked(drawVideoFrame).mockClear();
});

function showPreview() {
  renderInApp(() => (
    <EditorPreview
      clip={clipEntry('clip.mp4')}
      store={createEditorStore(testEdit(), async () => {})}
      sourceTime={0}
      playing={false}
      cropMode={false}
      censor={undefined}
      onVideo={() => {}}
      onTogglePlay={() => {}}
      onCropDone={() => {}}
    />
  ));
  document.querySelector('video')!.dispatchEvent(new Event('loadeddata'));
}

// Enough animation frames for every try the preview makes.
const frameTime = 16;
const aWhile = () => vi.advanceTimersByTimeAsync(200 * frameTime);

it('draws the first picture once the engine gives one, and logs nothing meanwhile', async () => {
  refusals = 3;
  showPreview();
  await aWhile();
  expect(drawVideoFrame).toHaveBeenCalledTimes(1);
  expect(frames).toBe(4);
  expect(console.error).not.toHaveBeenCalled();
});

it('tells once of a picture that never comes, and stops asking', async () => {
  refusals = Infinity;
  showPreview();
  await aWhile();
  expect(console.error).toHaveBeenCalledTimes(1);
  expect(console.error).toHaveBeenCalledWith('preview frame not drawn', expect.any(DOMException));
  const tried = frames;
  await aWhile();
  expect(frames).toBe(tried);
  expect(drawVideoFrame).not.toHaveBeenCalled();
});
