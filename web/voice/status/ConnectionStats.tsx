// The live latency indicator of the connection bar: a sample every 1500 ms while mounted, a coloured
// button with the latest round trip, and a popover with the figures and a sparkline of the kept samples.
import { createSignal, onCleanup, onMount, Show } from 'solid-js';
import { Portal } from 'solid-js/web';
import { cx } from '../../foundation/uiKit/styles';
import { useI18n } from '../../i18n/I18nProvider';
import type { ConnectionStats as StatsSample } from '../engine/voiceEngine';
import {
  averageRtt,
  emptyHistory,
  latestRtt,
  peakRtt,
  sparklinePoints,
  SPARKLINE_HEIGHT,
  SPARKLINE_WIDTH,
  statsColour,
  withSample,
  type StatsColour,
} from './connectionSamples';

export const SAMPLE_EVERY_MS = 1500;

// The figure is drawn on the connection bar in the theme's tinted texts, which read on its light and dark
// surfaces alike; the sparkline is drawn on the popover's own dark surface.
const colourClasses: Record<StatsColour, { text: string; stroke: string }> = {
  neutral: { text: 'text-fg-muted', stroke: 'stroke-gray-400' },
  red: { text: 'text-danger', stroke: 'stroke-red-500' },
  yellow: { text: 'text-warn', stroke: 'stroke-yellow-500' },
  green: { text: 'text-ok', stroke: 'stroke-green-500' },
};

export function ConnectionStats(props: { sample: () => Promise<StatsSample | null> }) {
  const { t } = useI18n();
  const [history, setHistory] = createSignal(emptyHistory());
  const [anchor, setAnchor] = createSignal<DOMRect | null>(null);
  let button: HTMLButtonElement | undefined;
  let popover: HTMLDivElement | undefined;
  let mounted = true;

  async function sampleOnce() {
    const sample = await props.sample().catch(() => null);
    if (sample && mounted) setHistory((current) => withSample(current, sample));
  }

  onMount(() => {
    void sampleOnce();
    const timer = setInterval(() => void sampleOnce(), SAMPLE_EVERY_MS);
    const closeOutside = (event: MouseEvent) => {
      const target = event.target as Node;
      if (!button?.contains(target) && !popover?.contains(target)) setAnchor(null);
    };
    document.addEventListener('click', closeOutside);
    onCleanup(() => {
      mounted = false;
      clearInterval(timer);
      document.removeEventListener('click', closeOutside);
    });
  });

  const latest = () => latestRtt(history());
  const colour = () => colourClasses[statsColour(history())];
  const ms = (value: number | null) => (value === null ? '—' : value + ' ms');
  const loss = () => history().lossPct;

  return (
    <>
      <button
        ref={button}
        type="button"
        data-connection-stats={statsColour(history())}
        class={cx('inline-flex items-center gap-1 text-xs tabular-nums', colour().text)}
        title={latest() === null ? t('connstats.measuring') : t('connstats.msToServer', { ms: latest()! })}
        onClick={() => setAnchor(anchor() ? null : button!.getBoundingClientRect())}
      >
        <svg viewBox="0 0 12 12" class="h-3 w-3 fill-current" aria-hidden="true">
          <rect x="0" y="8" width="2" height="4" />
          <rect x="4" y="5" width="2" height="7" />
          <rect x="8" y="2" width="2" height="10" />
        </svg>
        <span data-latest>{latest() === null ? '…' : latest() + ' ms'}</span>
      </button>
      <Show when={anchor()}>
        {(rect) => (
          <Portal>
            <div
              ref={popover}
              data-connection-popover
              data-popup
              class="fixed z-[250] w-[244px] rounded-md border border-fg/10 bg-raised p-3 text-xs text-fg shadow-lg"
              style={{ left: `${rect().left}px`, bottom: `${window.innerHeight - rect().top + 8}px` }}
            >
              <div class="mb-2 font-semibold">{t('connstats.connection')}</div>
              <dl class="grid grid-cols-2 gap-1">
                <dt>{t('connstats.latest')}</dt>
                <dd data-row="latest">{ms(latest())}</dd>
                <dt>{t('connstats.average')}</dt>
                <dd data-row="average">{ms(averageRtt(history()))}</dd>
                <dt>{t('connstats.lossOut')}</dt>
                <dd data-row="loss">{loss() === null ? '—' : loss()!.toFixed(1) + '%'}</dd>
              </dl>
              <Show
                when={history().rtts.length >= 2}
                fallback={<div class="mt-2 text-fg-muted">{t('connstats.collecting')}</div>}
              >
                <svg
                  class="mt-2"
                  width={SPARKLINE_WIDTH}
                  height={SPARKLINE_HEIGHT}
                  viewBox={`0 0 ${SPARKLINE_WIDTH} ${SPARKLINE_HEIGHT}`}
                >
                  <polyline
                    data-sparkline
                    points={sparklinePoints(history().rtts)}
                    class={cx('fill-none', colour().stroke)}
                    stroke-width="1.5"
                  />
                </svg>
                <div data-row="peak" class="mt-1 text-fg-muted">
                  {t('connstats.peak', { ms: peakRtt(history())! })}
                </div>
              </Show>
            </div>
          </Portal>
        )}
      </Show>
    </>
  );
}
