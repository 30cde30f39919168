// The colours of icon boxes: a light wash of the tone behind the icon drawn in its darker shade.
export type Tone = 'sky' | 'violet' | 'green' | 'amber' | 'rose' | 'cyan' | 'orange' | 'neutral';

export const tones: readonly Tone[] = [
  'sky',
  'violet',
  'green',
  'amber',
  'rose',
  'cyan',
  'orange',
  'neutral',
];

const toneClasses: Record<Tone, string> = {
  sky: 'bg-sky-500/15 text-link',
  violet: 'bg-violet-500/15 text-accent',
  green: 'bg-green-500/15 text-ok',
  amber: 'bg-amber-500/15 text-warn',
  rose: 'bg-rose-500/15 text-danger',
  cyan: 'bg-cyan-500/15 text-link',
  orange: 'bg-orange-500/15 text-notice',
  neutral: 'bg-black/[0.06] text-fg-muted dark:bg-white/[0.08]',
};

export function toneBox(tone: Tone): string {
  return toneClasses[tone];
}
