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
  sky: 'bg-sky-500/15 text-sky-700 dark:text-sky-300',
  violet: 'bg-violet-500/15 text-violet-700 dark:text-violet-300',
  green: 'bg-green-500/15 text-green-700 dark:text-green-300',
  amber: 'bg-amber-500/15 text-amber-700 dark:text-amber-300',
  rose: 'bg-rose-500/15 text-rose-700 dark:text-rose-300',
  cyan: 'bg-cyan-500/15 text-cyan-700 dark:text-cyan-300',
  orange: 'bg-orange-500/15 text-orange-700 dark:text-orange-300',
  neutral: 'bg-black/[0.06] text-fg-muted dark:bg-white/[0.08] dark:text-neutral-400',
};

export function toneBox(tone: Tone): string {
  return toneClasses[tone];
}
