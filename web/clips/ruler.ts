// The ruler's ticks: a major step wide enough for its label, minor ticks between when they are not too dense,
// and only the ticks near the visible part.
import { formatClock, formatTimeline } from './thumbnails';
import { TIMELINE_MARGIN, type TimelineView } from './timelineScale';

export const RULER_STEPS = [0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300];
/** The step when none of the others is wide enough. */
export const LONGEST_STEP = 600;
export const MIN_MAJOR_PX = 70;
export const MIN_MINOR_PX = 9;

/** The first step at least 70 px wide at `scale` pixels per second. */
export function rulerStep(scale: number): number {
  return RULER_STEPS.find((step) => step * scale >= MIN_MAJOR_PX) ?? LONGEST_STEP;
}

/** A fifth of the major step, when its ticks are at least 9 px apart; else none. */
export function minorStep(step: number, scale: number): number | undefined {
  return (step / 5) * scale >= MIN_MINOR_PX ? step / 5 : undefined;
}

export interface RulerTick {
  t: number;
  /** Set on major ticks only. */
  label?: string;
}

/**
 * The ticks from 0 to `total` that lie within the visible part or one major step beside it. Ticks are counted
 * from 0 in whole steps, so no rounding builds up along a long edit.
 */
export function rulerTicks(view: TimelineView, width: number, total: number): RulerTick[] {
  const step = rulerStep(view.scale);
  const every = minorStep(step, view.scale) ?? step;
  const perMajor = Math.round(step / every);
  const from = Math.max(0, (view.scroll - TIMELINE_MARGIN) / view.scale - step);
  const to = Math.min(total, (view.scroll + width - TIMELINE_MARGIN) / view.scale + step);
  const format = step < 1 ? formatTimeline : formatClock;
  const ticks: RulerTick[] = [];
  for (let n = Math.max(0, Math.ceil(from / every - 1e-9)); n * every <= to + 1e-9; n++) {
    const t = n * every;
    ticks.push(n % perMajor === 0 ? { t, label: format(t) } : { t });
  }
  return ticks;
}
