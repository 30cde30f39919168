// How a stored text becomes a preference's value, and how a value is stored.
// Every preference keeps plain text in local storage, so these rules also
// decide what a value written by an older version or another program means.

export interface OverlayPosition {
  xFrac: number;
  yFrac: number;
  [extra: string]: unknown;
}

/** Reads a stored text (null when the key is missing) and writes a value back (null removes the key). */
export interface Rule<T> {
  read(stored: string | null): T;
  write(value: T): string | null;
}

const asText = (value: number | boolean | string) => String(value);

export const flag = (fallback: boolean): Rule<boolean> => ({
  read: (stored) => (stored === null ? fallback : stored === 'true' || stored === '1'),
  write: asText,
});

/** A flag written only as "true"/"false": any other stored text is off, and only a missing key gives the default. */
export const exactFlag = (fallback: boolean): Rule<boolean> => ({
  read: (stored) => (stored === null ? fallback : stored === 'true'),
  write: asText,
});

// The overlay switches were always written as "true"/"false", so nothing else counts as on.
export const strictFlag = exactFlag(false);

export const wholeNumber = (fallback: number): Rule<number> => ({
  read: (stored) => {
    const parsed = stored === null ? NaN : Number.parseInt(stored, 10);
    return Number.isNaN(parsed) ? fallback : parsed;
  },
  write: asText,
});

export const decimal = (fallback: number): Rule<number> => ({
  read: (stored) => {
    const parsed = stored === null ? NaN : Number.parseFloat(stored);
    return Number.isFinite(parsed) ? parsed : fallback;
  },
  write: asText,
});

export const choice = <T extends string>(values: readonly T[], fallback: () => T): Rule<T> => ({
  read: (stored) => (values.includes(stored as T) ? (stored as T) : fallback()),
  write: (value) => value,
});

export const nonEmptyText = (fallback: string): Rule<string> => ({
  read: (stored) => (stored ? stored : fallback),
  write: (value) => value,
});

export const position: Rule<OverlayPosition | null> = {
  read: (stored) => {
    if (stored === null) return null;
    try {
      const parsed: unknown = JSON.parse(stored);
      if (typeof parsed !== 'object' || parsed === null || Array.isArray(parsed)) return null;
      const { xFrac, yFrac } = parsed as Record<string, unknown>;
      return typeof xFrac === 'number' && typeof yFrac === 'number' ? (parsed as OverlayPosition) : null;
    } catch {
      return null;
    }
  },
  write: (value) => (value === null ? null : JSON.stringify(value)),
};

export const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** Rounds to the nearest multiple of `step` and keeps the result within the limits. */
export const roundedWithin =
  (step: number, min: number, max: number) =>
  (value: number): number => {
    // Dividing by the reciprocal keeps 0.1 steps free of binary noise ("2.5", not "2.5000000000000004").
    const steps = Math.round(value / step);
    const rounded = step < 1 ? steps / Math.round(1 / step) : steps * step;
    return clamp(rounded, min, max);
  };

/** A rule whose read value is also brought within the setter's limits. */
export const limitedOnRead = <T>(rule: Rule<T>, limit: (value: T) => T): Rule<T> => ({
  read: (stored) => limit(rule.read(stored)),
  write: rule.write,
});
