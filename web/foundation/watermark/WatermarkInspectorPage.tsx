// The owner's watermark inspector: a dropped or picked capture is read back to its watermark id, and the
// service is asked whose account carries it. Only the latest file's answer is shown.
import { createSignal, Match, onCleanup, Show, Switch, type JSX } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { apiClient } from '../api/apiClient';
import type { WatermarkMatch } from '../api/account';
import { Avatar, Card, SecondaryButton, SectionHeader } from '../uiKit';
import { cx } from '../uiKit/styles';
import { decodeWatermark, TILE_SIZE, type WatermarkReading } from './watermarkCodec';

const ACCEPTED_TYPES = 'image/png,image/jpeg,image/webp';
// Long enough for the busy text to be painted before the decoder holds the page's thread.
const PAINT_PAUSE_MS = 30;
const EXPECTED_SIGNAL = 0.5;
const NOT_FOUND_BELOW = 0.5;

type Lookup = { kind: 'answered'; answer: WatermarkMatch } | { kind: 'failed' } | { kind: 'skipped' };

type InspectorState =
  | { kind: 'empty' }
  | { kind: 'busy' }
  | { kind: 'error'; key: string }
  | { kind: 'done'; name: string; preview: string; reading: WatermarkReading; lookup: Lookup };

interface Pixels {
  width: number;
  height: number;
  rgba: Uint8ClampedArray;
}

/** The file's pixels as stored, without conversion to the display's colours. */
async function readPixels(file: File): Promise<Pixels> {
  const bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  try {
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    if (!context) throw new Error('no 2d canvas');
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, rgba: image.data };
  } finally {
    bitmap.close();
  }
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

async function lookUp(reading: WatermarkReading): Promise<Lookup> {
  if (!reading.crcOk || reading.seed === null) return { kind: 'skipped' };
  try {
    return { kind: 'answered', answer: await apiClient.resolveWatermark(reading.seed.toString()) };
  } catch {
    return { kind: 'failed' };
  }
}

function Row(props: { label: string; children: JSX.Element }) {
  return (
    <div class="flex items-baseline justify-between gap-4 py-1 text-sm">
      <span class="text-fg-muted">{props.label}</span>
      <span class="text-right text-fg">{props.children}</span>
    </div>
  );
}

const warningClass = 'rounded-md bg-amber-500/10 p-3 text-sm text-warn';
const errorClass = 'text-sm text-danger';

function ResultCard(props: {
  name: string;
  preview: string;
  reading: WatermarkReading;
  lookup: Lookup;
  onAnother: () => void;
}) {
  const { t } = useI18n();
  const reading = () => props.reading;
  const notFound = () => !reading().crcOk && reading().score < NOT_FOUND_BELOW;
  const answer = () => (props.lookup.kind === 'answered' ? props.lookup.answer : null);
  const crcText = () =>
    !reading().crcOk
      ? t('settings.calibration.crcBad')
      : reading().corrected > 0
        ? t('settings.calibration.crcFixed', { count: reading().corrected })
        : t('settings.calibration.crcOk');
  return (
    <Card>
      <div class="flex flex-col gap-3" data-inspector-result="">
        <img src={props.preview} alt="" class="max-h-48 w-full rounded-md object-contain" />
        <div class="truncate text-sm font-medium text-fg" title={props.name}>
          {props.name}
        </div>
        <Show when={!reading().crcOk}>
          <p class={warningClass}>
            {t(notFound() ? 'settings.calibration.notFound' : 'settings.calibration.unreliable')}
          </p>
        </Show>
        <Show when={reading().crcOk}>
          <div>
            <SectionHeader>{t('settings.calibration.account')}</SectionHeader>
            <div class="mt-2" data-inspector-account="">
              <Switch>
                <Match when={props.lookup.kind === 'failed'}>
                  <p class={errorClass}>{t('settings.calibration.lookupFailed')}</p>
                </Match>
                <Match when={answer()?.match}>
                  {(match) => (
                    <div class="flex items-center gap-2 text-sm text-fg">
                      <Avatar name={match().name} src={match().image || undefined} size={24} />
                      <span>{match().name}</span>
                    </div>
                  )}
                </Match>
                <Match when={answer()}>
                  <p class="text-sm text-fg-muted">{t('settings.calibration.noMatch')}</p>
                </Match>
              </Switch>
              <Show when={answer()?.match?.discordId}>
                {(id) => <Row label={t('settings.calibration.discord')}>{id()}</Row>}
              </Show>
              <Show when={answer()?.match?.robloxId}>
                {(id) => <Row label={t('settings.calibration.roblox')}>{id()}</Row>}
              </Show>
              <Show when={answer()?.ambiguous || reading().ambiguous}>
                <p class={cx(warningClass, 'mt-2')}>{t('settings.calibration.ambiguous')}</p>
              </Show>
            </div>
          </div>
        </Show>
        <div class="divide-y divide-fg/5">
          <Row label={t('settings.calibration.confidence')}>{Math.round(reading().score * 100)}%</Row>
          <Row label={t('settings.calibration.crc')}>
            <span data-inspector-crc="" class={reading().crcOk ? 'text-ok' : 'text-danger'}>
              {crcText()}
            </span>
          </Row>
          <Show when={reading().seed !== null && !notFound()}>
            <Row label={t('settings.calibration.identifier')}>
              <span class="font-mono" data-inspector-id="">
                {reading().seed?.toString()}
              </span>
            </Row>
          </Show>
          <Row label={t('settings.calibration.signal')}>
            {reading().amp.toFixed(2) + (reading().legacy ? '' : ' / ' + EXPECTED_SIGNAL)}
          </Row>
          <Row label={t('settings.calibration.origin')}>{`${reading().dx}, ${reading().dy}`}</Row>
          <Row label={t('settings.calibration.tiles')}>{Math.round(reading().tiles)}</Row>
        </div>
        <div>
          <SecondaryButton onClick={() => props.onAnother()}>
            {t('settings.calibration.another')}
          </SecondaryButton>
        </div>
      </div>
    </Card>
  );
}

export function WatermarkInspectorPage() {
  const { t } = useI18n();
  const [state, setState] = createSignal<InspectorState>({ kind: 'empty' });
  const [dragging, setDragging] = createSignal(false);
  let request = 0;
  let preview: string | null = null;

  function releasePreview() {
    if (preview) URL.revokeObjectURL(preview);
    preview = null;
  }

  // A new file, a return to the empty page or the page's close makes every older answer stale.
  function reset() {
    request++;
    releasePreview();
    setState({ kind: 'empty' });
  }
  onCleanup(reset);

  async function inspect(file: File) {
    const mine = ++request;
    releasePreview();
    setState({ kind: 'busy' });
    const current = () => mine === request;
    try {
      const pixels = await readPixels(file);
      if (!current()) return;
      const address = URL.createObjectURL(file);
      preview = address;
      if (pixels.width < TILE_SIZE || pixels.height < TILE_SIZE) {
        setState({ kind: 'error', key: 'settings.calibration.tooSmall' });
        return;
      }
      await pause(PAINT_PAUSE_MS);
      if (!current()) return;
      const reading = decodeWatermark(pixels.width, pixels.height, pixels.rgba);
      const lookup = await lookUp(reading);
      if (!current()) return;
      setState({ kind: 'done', name: file.name, preview: address, reading, lookup });
    } catch {
      if (current()) setState({ kind: 'error', key: 'settings.calibration.unreadable' });
    }
  }

  const take = (files: FileList | null | undefined) => {
    const file = files?.[0];
    if (file) void inspect(file);
  };

  const onDragOver = (event: DragEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    take(event.dataTransfer?.files);
  };
  const onPick = (event: Event & { currentTarget: HTMLInputElement }) => {
    take(event.currentTarget.files);
    // Emptied, so that choosing the same file again is a change too.
    event.currentTarget.value = '';
  };

  const errorKey = () => {
    const current = state();
    return current.kind === 'error' ? current.key : null;
  };
  const done = () => {
    const current = state();
    return current.kind === 'done' ? current : null;
  };

  return (
    <div data-setting-id="calibration.inspector" class="flex flex-col gap-4">
      <SectionHeader>{t('settings.calibration.title')}</SectionHeader>
      <p class="text-sm text-fg-muted">{t('settings.calibration.desc')}</p>
      <Show
        when={done()}
        fallback={
          <>
            <label
              data-inspector-drop=""
              data-dragging={dragging() ? '' : undefined}
              onDragEnter={onDragOver}
              onDragOver={onDragOver}
              onDragLeave={() => setDragging(false)}
              onDrop={onDrop}
              class={cx(
                'flex cursor-pointer flex-col items-center gap-1 rounded-xl border-2 border-dashed px-6 py-10 text-center transition-colors',
                dragging() ? 'border-sky-500 bg-sky-500/10' : 'border-fg/15 hover:border-fg/30',
              )}
            >
              <input type="file" accept={ACCEPTED_TYPES} class="sr-only" onChange={onPick} />
              <span class="text-sm font-medium text-fg">{t('settings.calibration.drop')}</span>
              <span class="text-xs text-fg-muted">{t('settings.calibration.formats')}</span>
            </label>
            <Switch>
              <Match when={state().kind === 'busy'}>
                <p class="text-sm text-fg-muted" data-inspector-busy="">
                  {t('settings.calibration.analyzing')}
                </p>
              </Match>
              <Match when={errorKey()}>
                {(key) => (
                  <p class={errorClass} data-inspector-error="">
                    {t(key())}
                  </p>
                )}
              </Match>
            </Switch>
          </>
        }
      >
        {(result) => (
          <ResultCard
            name={result().name}
            preview={result().preview}
            reading={result().reading}
            lookup={result().lookup}
            onAnother={reset}
          />
        )}
      </Show>
    </div>
  );
}
