// A sound track's outline for one segment: the loudest sample of each column, drawn as centred bars.

export const MAX_COLUMNS = 3000;
export const COLUMN_PX = 3;
/** Spans longer than this many samples per column are read at a stride. */
export const STRIDE_SPAN = 96;
export const WAVE_HEIGHT = 32;

/** How many columns a block `widthPx` wide gets: one per 3 px, at least 1, at most 3000. */
export function waveformColumnCount(widthPx: number): number {
  return Math.max(1, Math.min(MAX_COLUMNS, Math.floor(widthPx / COLUMN_PX)));
}

/**
 * The largest absolute sample in each of `columns` equal spans of samples[from, to), at most 1. A column spanning
 * many samples looks at every k-th one only, k = floor(span / 96), which bounds the work for a long segment.
 */
export function waveformColumns(
  samples: Float32Array,
  from: number,
  to: number,
  columns: number,
): Float32Array {
  const start = Math.max(0, Math.min(samples.length, Math.floor(from)));
  const end = Math.max(start, Math.min(samples.length, Math.floor(to)));
  const values = new Float32Array(columns);
  const span = (end - start) / columns;
  const stride = Math.max(1, Math.floor(span / STRIDE_SPAN));
  for (let column = 0; column < columns; column++) {
    const a = start + Math.floor(column * span);
    const b = Math.min(end, start + Math.floor((column + 1) * span));
    let loudest = 0;
    for (let at = a; at < b; at += stride) {
      const value = Math.abs(samples[at]);
      if (value > loudest) loudest = value;
    }
    values[column] = Math.min(1, loudest);
  }
  return values;
}

/** A column's bar reaches this far above and below the strip's middle. */
export const barHalfHeight = (value: number) => Math.max(0.5, value * (WAVE_HEIGHT / 2) * 0.95);

/** The bars as one SVG path of vertical strokes, one per column, `step` pixels apart, in a 32 px strip. */
export function waveformPath(values: Float32Array, step: number): string {
  const middle = WAVE_HEIGHT / 2;
  const parts: string[] = [];
  values.forEach((value, column) => {
    const x = (column + 0.5) * step;
    const half = barHalfHeight(value);
    parts.push(`M${x.toFixed(1)} ${(middle - half).toFixed(2)}V${(middle + half).toFixed(2)}`);
  });
  return parts.join('');
}
