// The body-camera look drawn over a live bodycam: the same brackets, dot, labels, name and clock, in the same
// proportions to the picture's height, as the recorder burns into recorded frames, so a watched bodycam and its
// recording look alike. It never takes the pointer.
import { createSignal, For, onCleanup, onMount, Show, type JSX } from 'solid-js';

// The labels the recorder paints; they must stay identical to its own.
const RECORDING_LABEL = 'REC';
const CAMERA_LABEL = 'AXON BODY';

const BRACKET_COLOUR = 'rgba(255, 255, 255, 0.85)';
const DOT_COLOUR = 'rgba(239, 68, 68, 0.95)';
const TEXT_SHADOW = '1px 1px 0 rgba(0, 0, 0, 0.55)';

/** The recorder's sizes for a picture `height` pixels high: bracket arm, margin, thickness, dot and texts. */
function hudGeometry(height: number) {
  return {
    arm: Math.max(Math.floor(height / 26), 12),
    margin: Math.max(Math.floor(height / 36), 6),
    thickness: Math.max(Math.floor(height / 240), 2),
    dot: Math.floor(Math.max(0.008 * height, 3)),
    small: Math.max(0.024 * height, 11),
    large: Math.max(0.028 * height, 12),
  };
}

const twoDigits = (value: number) => String(value).padStart(2, '0');
const localTime = (date: Date) =>
  `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}:${twoDigits(date.getSeconds())}`;
const localDate = (date: Date) =>
  `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;

const CORNERS = [
  ['left', 'top'],
  ['right', 'top'],
  ['left', 'bottom'],
  ['right', 'bottom'],
] as const;

export interface BodycamHudProps {
  name: string;
  subtitle?: string;
}

export function BodycamHud(props: BodycamHudProps) {
  const [now, setNow] = createSignal(new Date());
  const clock = setInterval(() => setNow(new Date()), 1000);
  onCleanup(() => clearInterval(clock));

  const [height, setHeight] = createSignal(0);
  let root!: HTMLDivElement;
  onMount(() => {
    setHeight(root.clientHeight);
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setHeight(root.clientHeight));
    observer.observe(root);
    onCleanup(() => observer.disconnect());
  });
  const size = () => hudGeometry(height());
  const inset = () => size().margin + size().arm;
  const px = (value: number) => `${value}px`;
  // The labels' middle sits level with the middle of the top brackets' arms.
  const labelTop = () => size().margin + Math.floor(size().arm / 2) - size().small / 2;
  const bottomBlockTop = () => `calc(100% - ${inset() + size().large}px)`;
  const bracketStyle = (side: string, edge: string, along: boolean): JSX.CSSProperties => ({
    [side]: px(size().margin),
    [edge]: px(size().margin),
    width: px(along ? size().arm : size().thickness),
    height: px(along ? size().thickness : size().arm),
    background: BRACKET_COLOUR,
  });

  return (
    <div
      ref={root}
      data-bodycam-hud
      aria-hidden="true"
      class="absolute inset-0 select-none overflow-hidden font-mono leading-none text-white"
      style={{ 'pointer-events': 'none', 'text-shadow': TEXT_SHADOW }}
    >
      <div
        class="absolute inset-x-0 top-0"
        style={{
          height: px(2 * inset()),
          background: 'linear-gradient(to bottom, rgba(0, 0, 0, 0.55), rgba(0, 0, 0, 0))',
        }}
      />
      {/* Each corner's bracket: an arm along the top or bottom edge, then one along the side. */}
      <For each={CORNERS}>
        {([side, edge]) => (
          <For each={[true, false]}>
            {(along) => (
              <div
                data-hud-bracket={along ? `${edge}-${side}` : undefined}
                class="absolute"
                style={bracketStyle(side, edge, along)}
              />
            )}
          </For>
        )}
      </For>
      <div
        class="absolute animate-pulse rounded-full"
        style={{
          left: px(inset() + 4),
          top: px(size().margin + Math.floor(size().arm / 2) - size().dot),
          width: px(2 * size().dot),
          height: px(2 * size().dot),
          background: DOT_COLOUR,
        }}
      />
      <div
        class="absolute"
        style={{
          left: px(inset() + 2 * size().dot + 10),
          top: px(labelTop()),
          'font-size': px(size().small),
        }}
      >
        {RECORDING_LABEL}
      </div>
      <div
        class="absolute"
        style={{ right: px(inset()), top: px(labelTop()), 'font-size': px(size().small) }}
      >
        {CAMERA_LABEL}
      </div>
      <div class="absolute" style={{ left: px(inset()), top: bottomBlockTop() }}>
        <div data-hud-name class="font-bold" style={{ 'font-size': px(size().large) }}>
          {props.name.toUpperCase()}
        </div>
        <Show when={props.subtitle}>
          {(subtitle) => (
            <div data-hud-subtitle class="mt-0.5 opacity-70" style={{ 'font-size': px(size().small) }}>
              {subtitle().toUpperCase()}
            </div>
          )}
        </Show>
      </div>
      <div class="absolute text-right" style={{ right: px(inset()), top: bottomBlockTop() }}>
        <div data-hud-time style={{ 'font-size': px(size().large) }}>
          {localTime(now())}
        </div>
        <div data-hud-date class="mt-0.5" style={{ 'font-size': px(size().small) }}>
          {localDate(now())}
        </div>
      </div>
    </div>
  );
}
