// A 16:9 miniature of the app in one theme: background, a left rail with four bars, a top bar, panels with
// lines, the theme's glow over it, and its name in the theme's text colour.
import { For, Show } from 'solid-js';
import type { Theme } from '../../preferences/preferenceTable';

interface Palette {
  background: string;
  rail: string;
  panel: string;
  line: string;
  text: string;
  glow: string | null;
}

export const themePalettes: Readonly<Record<Theme, Palette>> = {
  dark: {
    background: '#0b0b0f',
    rail: 'rgba(255,255,255,0.06)',
    panel: 'rgba(255,255,255,0.05)',
    line: 'rgba(255,255,255,0.22)',
    text: '#ffffff',
    glow: 'radial-gradient(circle at 70% 20%, rgba(56,189,248,0.35), transparent 55%), radial-gradient(circle at 20% 90%, rgba(139,92,246,0.3), transparent 50%)',
  },
  light: {
    background: '#f5f7fb',
    rail: 'rgba(0,0,0,0.05)',
    panel: 'rgba(255,255,255,0.8)',
    line: 'rgba(0,0,0,0.18)',
    text: '#0a0a0a',
    glow: 'radial-gradient(circle at 75% 15%, rgba(56,189,248,0.3), transparent 55%), radial-gradient(circle at 15% 85%, rgba(167,139,250,0.25), transparent 50%)',
  },
  'dark-classic': {
    background: '#313338',
    rail: '#2b2d31',
    panel: '#383a40',
    line: 'rgba(255,255,255,0.25)',
    text: '#f2f3f5',
    glow: null,
  },
  'light-classic': {
    background: '#ffffff',
    rail: '#f2f3f5',
    panel: '#ebedef',
    line: 'rgba(0,0,0,0.2)',
    text: '#060607',
    glow: null,
  },
  oled: {
    background: '#000000',
    rail: '#050505',
    panel: '#0a0a0a',
    line: 'rgba(255,255,255,0.28)',
    text: '#e5e5e5',
    glow: null,
  },
};

const SKY = '#38bdf8';

export function ThemePreview(props: { theme: Theme; label: string }) {
  const palette = () => themePalettes[props.theme];
  const line = (width: string) => (
    <div class="h-[3px] rounded-full" style={{ width, background: palette().line }} />
  );
  return (
    <div
      data-theme-preview={props.theme}
      class="relative aspect-video w-full overflow-hidden rounded-md"
      style={{ background: palette().background }}
    >
      <div
        class="absolute inset-y-0 left-0 flex w-1/4 flex-col gap-1 p-1.5"
        style={{ background: palette().rail }}
      >
        <For each={[0, 1, 2, 3]}>
          {(bar) => <div class="h-1.5 rounded-sm" style={{ background: bar === 1 ? SKY : palette().line }} />}
        </For>
      </div>
      <div class="absolute left-1/4 right-0 top-0 h-[14%]" style={{ background: palette().rail }} />
      <div class="absolute bottom-[22%] left-[30%] right-[5%] top-[20%] flex gap-1.5">
        <For each={[0, 1]}>
          {() => (
            <div class="flex flex-1 flex-col gap-1 rounded-sm p-1.5" style={{ background: palette().panel }}>
              {line('80%')}
              {line('55%')}
              {line('65%')}
            </div>
          )}
        </For>
      </div>
      <Show when={palette().glow}>
        {(glow) => <div class="pointer-events-none absolute inset-0" style={{ background: glow() }} />}
      </Show>
      <span
        class="absolute bottom-1 left-[30%] text-[0.6875rem] font-semibold"
        style={{ color: palette().text }}
      >
        {props.label}
      </span>
    </div>
  );
}
