// A byte count as people read it on a disk-space line: "10.5 MB", "2,25 GB".
const units = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/**
 * The count in the largest unit (by 1024) that keeps it at 1024 or more of the next one down, in the given
 * language's number format. Large numbers carry no fraction and bytes and kilobytes never do; from 10 up one
 * digit is kept, below 10 two. Digits are never grouped, so the few four-digit values read the same in both
 * languages ("1023 B"). With `keepZeros` the kept digits stay even when they are zeros ("10.0 MB").
 */
export function formatBytes(bytes: number, locale: string, { keepZeros = false } = {}): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const digits = value >= 100 || unit <= 1 ? 0 : value >= 10 ? 1 : 2;
  const number = new Intl.NumberFormat(locale, {
    maximumFractionDigits: digits,
    minimumFractionDigits: keepZeros ? digits : 0,
    useGrouping: false,
  });
  return `${number.format(value)} ${units[unit]}`;
}
