// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatBytes } from './formatBytes';

const KiB = 1024;
const MiB = KiB * 1024;
const GiB = MiB * 1024;
const TiB = GiB * 1024;

describe('formatBytes', () => {
  it.each([
    [0, '0 B', '0 B'],
    [1023, '1023 B', '1023 B'],
    [1536, '2 KB', '2 KB'],
    [1023 * KiB, '1023 KB', '1023 KB'],
    [10.5 * MiB, '10.5 MB', '10,5 MB'],
    [10.25 * MiB, '10.3 MB', '10,3 MB'],
    [150 * MiB, '150 MB', '150 MB'],
    [99.96 * MiB, '100 MB', '100 MB'],
    [2.25 * GiB, '2.25 GB', '2,25 GB'],
    [4 * GiB, '4 GB', '4 GB'],
    [5 * TiB, '5 TB', '5 TB'],
    [2048 * TiB, '2048 TB', '2048 TB'],
  ])('%d bytes reads "%s" in English and "%s" in Spanish', (bytes, english, spanish) => {
    expect(formatBytes(bytes, 'en')).toBe(english);
    expect(formatBytes(bytes, 'es')).toBe(spanish);
  });
});

describe('formatBytes keeping zeros', () => {
  it.each([
    [1023, '1023 B'],
    [1024, '1 KB'],
    [100 * KiB, '100 KB'],
    [9.99 * MiB, '9.99 MB'],
    [10 * MiB, '10.0 MB'],
    [2 * GiB, '2.00 GB'],
    [2048 * TiB, '2048 TB'],
  ])('%d bytes reads "%s"', (bytes, english) => {
    expect(formatBytes(bytes, 'en', { keepZeros: true })).toBe(english);
  });
});
